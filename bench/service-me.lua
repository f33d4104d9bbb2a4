-- wrk script: authenticated GET /api/v1/me, then requests/second and latency percentiles.
local token = os.getenv("KORVI_TOKEN")

request = function()
  return wrk.format("GET", "/api/v1/me", { ["Authorization"] = "Bearer " .. token })
end

local failures = 0
response = function(status)
  if status ~= 200 then failures = failures + 1 end
end

done = function(summary, latency, requests)
  io.write(string.format("requests/second: %.0f\n", summary.requests / (summary.duration / 1e6)))
  io.write(string.format("latency p50: %.2f ms\n", latency:percentile(50) / 1000))
  io.write(string.format("latency p99: %.2f ms\n", latency:percentile(99) / 1000))
  io.write(string.format("non-200 answers: %d, socket errors: %d\n", failures,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
