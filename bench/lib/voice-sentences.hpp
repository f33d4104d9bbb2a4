// The sentences the voice benchmarks speak and recognise: short replies of the kind a bot says,
// with numbers, names and times in them.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Twenty sentences in a fixed order. As an inline variable, this one vector is shared by every
// translation unit that includes the header. Each sentence ends with a full stop or a question
// mark, and all numbers are spelled out as words, with no digits anywhere in the list.
inline const std::vector<std::string> kSentences = {
    "Sure, I can help with that.",
    "Your next meeting starts at three thirty this afternoon.",
    "I found four invoices that are past their due date.",
    "The report is ready and I sent it to your inbox.",
    "Would you like me to book a table for two at eight?",
    "The weather tomorrow looks clear with a high of twenty degrees.",
    "I moved the call with Maria to Thursday morning.",
    "There are three new messages from the support team.",
    "The competitor changed their pricing page last night.",
    "I will remind you about this on Monday.",
    "Your flight leaves at seven fifteen from gate twelve.",
    "The draft has five sections and about two thousand words.",
    "I could not reach the server, so I will try again soon.",
    "Please confirm that I may pay the invoice of forty dollars.",
    "The spreadsheet now has a column for each region.",
    "Sales grew by eight percent compared with last month.",
    "I added the new hire to the onboarding checklist.",
    "Two people accepted the invitation and one declined.",
    "Here is a short summary of what changed this week.",
    "Let me know if you want anything else.",
};

}  // namespace bench
