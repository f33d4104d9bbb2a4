// The same tools/call round trip made with the official TypeScript SDK client over stdio, for
// comparison with the service's own client. Prints p50, p95 and mean in microseconds.
// Usage: node bench/mcp-tools-call.mjs <sdk folder> <server program> <calls>
import { pathToFileURL } from "node:url";
import { join } from "node:path";

const [sdk, program, callsText] = process.argv.slice(2);
const calls = Number(callsText);
const { Client } = await import(
  pathToFileURL(join(sdk, "dist/esm/client/index.js")).href
);
const { StdioClientTransport } = await import(
  pathToFileURL(join(sdk, "dist/esm/client/stdio.js")).href
);

const client = new Client({ name: "korvi-bench", version: "1.0" });
await client.connect(
  new StdioClientTransport({ command: program, args: [], stderr: "ignore" }),
);
const call = () =>
  client.callTool({
    name: "echo",
    arguments: { message: "hello from the benchmark" },
  });
for (let i = 0; i < 50; i += 1) {
  await call();
}
const took = [];
for (let i = 0; i < calls; i += 1) {
  const start = process.hrtime.bigint();
  await call();
  took.push(Number(process.hrtime.bigint() - start) / 1000);
}
took.sort((a, b) => a - b);
const at = (p) => took[Math.floor(p * (took.length - 1))];
const mean = took.reduce((a, b) => a + b, 0) / took.length;
console.log(
  `sdk client      calls ${calls}  p50 ${at(0.5).toFixed(0)} us  p95 ${at(0.95).toFixed(0)} us  mean ${mean.toFixed(0)} us`,
);
await client.close();
