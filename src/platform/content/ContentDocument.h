#pragma once
// A parsed content file: owns its values, which ContentValue views read. Moving a document keeps
// the views into it valid.
#include <memory>
#include <string>
#include <string_view>

#include "platform/content/ContentValue.h"

namespace platform {

class ContentDocument {
public:
    // Parses `text`; `label` names the file in messages. Refuses syntax faults, numbers beyond a
    // double and nesting deeper than kMaxJsonDepth (ContentParse.h), throwing ContentError with
    // the line, object and field where they are known.
    static ContentDocument Parse(const std::string& label, std::string_view text);

    ContentDocument();
    ContentDocument(ContentDocument&&) noexcept;
    ContentDocument& operator=(ContentDocument&&) noexcept;
    ~ContentDocument();

    ContentValue root() const;

    struct Tree;  // the parser's own document, inside the backend

private:
    std::unique_ptr<Tree> tree_;
};

}  // namespace platform
