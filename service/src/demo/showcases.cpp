// The practice bot's rich replies: code, math, diagrams, charts and the other block kinds a reply
// can hold, plus a busy trace and memory cards, so every drawing can be seen without a model.
#include <array>

#include "core/crypto.hpp"
#include "demo/bot.hpp"

namespace korvi::service::demo {

namespace asio = boost::asio;

namespace {

// Four fenced blocks (Python, TypeScript, a diff and Go). They are streamed alone by demo_code and
// appended last by rich_reply.
constexpr std::string_view kCode = R"(Here are a few ways to greet someone.

```python
def greet(name: str) -> str:
    return f"Hello, {name}!"

print(greet("Korvi"))
```

```ts
export const greet = (name: string): string => `Hello, ${name}!`;
```

The last change to the greeting, as a diff:

```diff
--- a/greet.py
+++ b/greet.py
@@ -1,2 +1,3 @@
-def greet(name):
-    return "Hi " + name
+def greet(name: str) -> str:
+    """Says hello."""
+    return f"Hello, {name}!"
```

And a longer one, a small word counter in Go:

```go
package main

import (
	"bufio"
	"fmt"
	"os"
	"sort"
	"strings"
)
func main() {
	counts := map[string]int{}
	scanner := bufio.NewScanner(os.Stdin)
	scanner.Split(bufio.ScanWords)
	for scanner.Scan() {
		counts[strings.ToLower(scanner.Text())]++
	}
	words := make([]string, 0, len(counts))
	for word := range counts {
		words = append(words, word)
	}
	sort.Slice(words, func(i, j int) bool { return counts[words[i]] > counts[words[j]] })
	for _, word := range words {
		fmt.Printf("%6d %s\n", counts[word], word)
	}
}
```)";

constexpr std::string_view kMath =
    R"(Energy and mass are linked by $E = mc^2$, and a circle's area is $A = \pi r^2$.

The roots of $ax^2 + bx + c = 0$ are

$$
x = \frac{-b \pm \sqrt{b^2 - 4ac}}{2a}
$$

and the sum of the first $n$ numbers is $\sum_{k=1}^{n} k = \frac{n(n+1)}{2}$.)";

constexpr std::string_view kDiagram = R"(This is how a message travels:

```mermaid
flowchart LR
    A[You write] --> B{Service}
    B -->|queued| C[Bot thinks]
    C --> D[Reply streams]
    D --> E[You read]
```)";

// Each chart block holds one JSON object with a type, a title, labels and series. In all three
// charts, every series has one value per label; for example, the four months carry four values
// each.
constexpr std::string_view kChart = R"(Sign-ups this quarter, by channel:

```chart
{"type": "bar", "title": "Sign-ups by month", "labels": ["Jan", "Feb", "Mar", "Apr"], "series": [{"name": "Web", "data": [120, 150, 170, 210]}, {"name": "Mobile", "data": [80, 95, 130, 160]}]}
```

```chart
{"type": "line", "title": "Daily active people", "labels": ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"], "series": [{"name": "Active", "data": [340, 380, 365, 420, 450, 300, 280]}]}
```

```chart
{"type": "pie", "title": "Where time went", "unit": "h", "labels": ["Meetings", "Writing", "Review", "Email"], "series": [{"name": "Hours", "data": [12, 18, 6, 4]}]}
```)";

// Ends with a blank line, so the math text that rich_reply appends next starts a new paragraph.
constexpr std::string_view kRichText = R"(# The week in one reply

| Task | Owner | Due |
| :--- | :---: | ---: |
| Launch post | Rhea | Mon |
| Support notes | Nova | Wed |
| Pricing page | You | Fri |

- [x] Draft the announcement
- [x] Tell support
- [ ] Ship the release

> [!TIP]
> Send /demo code, /demo math, /demo diagram or /demo chart to see each on its own.

)";

// Order: rich text, math, diagram, chart, code. The math, diagram and chart texts end without a
// newline, so a blank line is added after each.
std::string rich_reply() {
  std::string out(kRichText);
  out += kMath;
  out += "\n\n";
  out += kDiagram;
  out += "\n\n";
  out += kChart;
  out += "\n\n";
  out += kCode;
  return out;
}

// An empty server string means the frame gets no server field.
struct BusyTool {
  const char* tool;
  const char* name;
  const char* label;
  const char* server;
};

// Six entries; demo_busy's closing text says "six checks", so that text must change if entries are
// added or removed.
constexpr auto kBusyTools = std::to_array<BusyTool>({
    {"calendar_read", "Read calendar", "Reading your calendar", ""},
    {"mcp__gmail__search", "Search email", "Searching your email", "Gmail"},
    {"web_search", "Web search", "Searching the web", ""},
    {"mcp__github__list_issues", "List issues", "Listing open issues", "GitHub"},
    {"notes_read", "Read notes", "Reading your notes", ""},
    {"calendar_write", "Add event", "Adding the review to your calendar", ""},
});

// Nested JSON stays out of the coroutines (see demo_scripts.cpp).
Json tool_start(const std::string& call, const BusyTool& t) {
  Json frame = {{"type", "tool_start"},
                {"call_id", call},
                {"tool", t.tool},
                {"name", t.name},
                {"label", t.label}};
  // Tests the first character to detect an empty server, so server must never be a null pointer.
  if (*t.server != '\0') frame["server"] = t.server;
  return frame;
}

Json saved_memory_card(const std::string& call_id, const std::string& bot_id) {
  Json memory = {{"id", new_id()},
                 {"agent_id", bot_id},
                 {"content", "Weekly review is on Fridays at 4 pm"},
                 {"shared", true}};
  Json card = {{"kind", "memory_saved"}, {"memory", std::move(memory)}};
  return {{"type", "card"}, {"call_id", call_id}, {"card", std::move(card)}};
}

// replaces_id is a fresh id each time, not the id of any stored memory.
Json changed_memory_card(const std::string& call_id, const std::string& bot_id) {
  Json memory = {{"id", new_id()},
                 {"agent_id", bot_id},
                 {"content", "Prefers replies in bullet points"},
                 {"shared", false},
                 {"replaces", "Prefers short answers"},
                 {"replaces_id", new_id()},
                 {"reason", "You asked for bullet points in the last three chats."}};
  Json card = {{"kind", "memory_suggestion"}, {"memory", std::move(memory)}};
  return {{"type", "card"}, {"call_id", call_id}, {"card", std::move(card)}};
}

}  // namespace

asio::awaitable<TurnEnd> demo_code(const TurnRequest&, TurnIo& io) {
  co_await stream_text(io, kCode);
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_math(const TurnRequest&, TurnIo& io) {
  co_await stream_text(io, kMath);
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_diagram(const TurnRequest&, TurnIo& io) {
  co_await stream_text(io, kDiagram);
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_chart(const TurnRequest&, TurnIo& io) {
  co_await stream_text(io, kChart);
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_rich(const TurnRequest&, TurnIo& io) {
  // Built once, on the first call; later calls stream the same joined text.
  static const std::string text = rich_reply();
  co_await stream_text(io, text);
  co_return TurnEnd{};
}

// Two step frames, each followed by a two-pace wait, then each tool in kBusyTools goes start,
// wait, end ok. A stop during a tool's wait leaves that call without a tool_end.
asio::awaitable<TurnEnd> demo_busy(const TurnRequest&, TurnIo& io) {
  for (const char* step : {"Checking what's due this week.", "Putting the review together."}) {
    io.send({{"type", "step"}, {"text", step}});
    if (const bool more = co_await io.pause(io.pace() * 2); !more) co_return TurnEnd{};
  }
  for (const auto& tool : kBusyTools) {
    const auto call = io.new_call_id();
    io.send(tool_start(call, tool));
    if (const bool more = co_await io.pause(io.pace() * 2); !more) co_return TurnEnd{};
    io.send({{"type", "tool_end"}, {"call_id", call}, {"tool", tool.tool}, {"status", "ok"}});
  }
  co_await stream_text(io, "Your week is planned: six checks done, review booked for Friday.");
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_memory(const TurnRequest& request, TurnIo& io) {
  // Both cards are built before the first await and sent only after the intro text has streamed,
  // each under its own call id.
  Json saved = saved_memory_card(io.new_call_id(), request.bot.id);
  Json changed = changed_memory_card(io.new_call_id(), request.bot.id);
  if (const bool more = co_await stream_text(io, "I noted your review day. "); !more)
    co_return TurnEnd{};
  io.send(std::move(saved));
  io.send(std::move(changed));
  co_await stream_text(io, "I'd also like to update how you like your replies.");
  co_return TurnEnd{};
}

}  // namespace korvi::service::demo
