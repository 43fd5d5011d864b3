// The committed recovery page, ui/index.html, read as a document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "assets/built_in_assets.h"

#include "read_file.h"

namespace veltrano {
namespace {

// A node of the parsed page. It owns its children through pointers, so an element keeps its
// address while its parent's list grows, and parse_document() can hold raw pointers to the open
// ones.
struct Element {
  std::string name;
  // An attribute written without a value maps to an empty string.
  std::map<std::string, std::string> attributes;
  std::string text;  // the element's own text, whitespace between tags dropped
  std::vector<std::unique_ptr<Element>> children;
};

// Enough of HTML for a page that we write ourselves: tags, double-quoted attributes, void
// elements, text. A close tag that does not match its open tag fails the test.
std::unique_ptr<Element> parse_document(const std::string& html) {
  // The groups are the slash of a close tag, the name and the rest. The '!' in the name lets the
  // doctype count as a tag. The rest ends at the first '>', so an attribute value must not contain
  // one.
  static const std::regex tag(R"(<(/?)([a-zA-Z0-9!]+)([^>]*)>)");
  static const std::regex attribute(R"re(([a-z-]+)(?:="([^"]*)")?)re");
  static const std::vector<std::string> void_elements = {"!doctype", "meta", "img", "link", "br"};
  auto document = std::make_unique<Element>();
  // The stack of open elements. At its bottom lies the nameless document, which is never popped,
  // so back() is valid throughout.
  std::vector<Element*> open = {document.get()};
  std::size_t last = 0;
  for (std::sregex_iterator it(html.begin(), html.end(), tag), end; it != end; ++it) {
    const auto& match = *it;
    const auto between = html.substr(last, match.position() - last);
    // Text made of only newlines and spaces is dropped; other text is kept whole, its line breaks
    // included. It goes to the innermost open element, so "<p>a<br>b</p>" gives the p the text
    // "ab".
    if (between.find_first_not_of("\n ") != std::string::npos) open.back()->text += between;
    last = match.position() + match.length();
    std::string name = match[2];
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (match[1] == "/") {
      EXPECT_EQ(open.back()->name, name) << "misnested </" << name << ">";
      // Pops even after a mismatch, so one wrong tag is reported and parsing goes on, but a stray
      // close tag cannot remove the document.
      if (open.size() > 1) open.pop_back();
      continue;
    }
    auto element = std::make_unique<Element>();
    element->name = name;
    const std::string attributes = match[3];
    for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute), none; a != none;
         ++a) {
      element->attributes[(*a)[1]] = (*a)[2];
    }
    // Taken before the move below, which leaves `element` null.
    auto* raw = element.get();
    open.back()->children.push_back(std::move(element));
    // Void elements have no close tag; if pushed, they would swallow their following siblings as
    // children.
    if (std::find(void_elements.begin(), void_elements.end(), name) == void_elements.end()) {
      open.push_back(raw);
    }
  }
  // Only the document may be left on the stack.
  EXPECT_EQ(open.size(), 1u) << "unclosed <" << open.back()->name << ">";
  return document;
}

using Attributes = std::map<std::string, std::string>;

class RecoveryPage : public ::testing::Test {
 protected:
  const std::string html = read_file(VELTRANO_SOURCE_DIR "/ui/index.html");
  // Members are initialised in the order of their declaration, so html has to stay above this
  // line.
  const std::unique_ptr<Element> document = parse_document(html);

  // Returns the child at `index` and checks its name. If there is none, the test fails but goes on
  // with empty_, which has no children itself, so nested calls stay within bounds.
  const Element& child(const Element& parent, std::size_t index, const std::string& name) {
    EXPECT_GT(parent.children.size(), index) << parent.name;
    if (parent.children.size() <= index) return empty_;
    const Element& found = *parent.children[index];
    EXPECT_EQ(found.name, name) << "child " << index << " of <" << parent.name << ">";
    return found;
  }

 private:
  Element empty_;
};

TEST_F(RecoveryPage, IsAnHtml5DocumentInSimplifiedChinese) {
  EXPECT_TRUE(html.starts_with("<!doctype html>\n")) << html.substr(0, 20);
  // The doctype is child 0 and the html element child 1, which is why the tests start from index
  // 1.
  ASSERT_EQ(document->children.size(), 2u);
  const auto& root = child(*document, 1, "html");
  EXPECT_EQ(root.attributes, (Attributes{{"lang", "zh-CN"}}));
  ASSERT_EQ(root.children.size(), 2u);
  child(root, 0, "head");
  child(root, 1, "body");
}

TEST_F(RecoveryPage, HeadHoldsItsFiveElementsInOrder) {
  const auto& head = child(child(*document, 1, "html"), 0, "head");
  ASSERT_EQ(head.children.size(), 5u);
  EXPECT_EQ(child(head, 0, "meta").attributes, (Attributes{{"charset", "utf-8"}}));
  EXPECT_EQ(child(head, 1, "meta").attributes,
            (Attributes{{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}}));
  EXPECT_EQ(child(head, 2, "meta").attributes,
            (Attributes{{"name", "color-scheme"}, {"content", "light dark"}}));
  EXPECT_EQ(child(head, 3, "title").text, "Veltrano");
  // Maps are compared whole, so a further attribute would fail as well.
  EXPECT_EQ(child(head, 4, "style").attributes,
            (Attributes{{"nonce", std::string(kStyleNoncePlaceholder)}}));
}

TEST_F(RecoveryPage, StyleSheetHasItsRulesInOrderAndTheDarkSchemeLast) {
  const auto& style = child(child(child(*document, 1, "html"), 0, "head"), 4, "style");
  // The parser sees no tags inside the style sheet and keeps it as one text, so a change to the
  // page's CSS has to be repeated here to the letter. The dark rules have the same specificity as
  // the light ones and win only because they come later.
  EXPECT_EQ(style.text,
            "\n*{box-sizing:border-box}\n"
            "body{margin:0;min-height:100vh;display:grid;place-items:center;background:#f5f8fa;"
            "color:#172f40;font:15px/1.8 \"Microsoft YaHei\",system-ui,sans-serif}\n"
            "main{max-width:440px;padding:32px;text-align:center}\n"
            "img{width:72px;height:72px;border-radius:16px}\n"
            "h1{font-size:26px;font-weight:650;margin:24px 0 12px}\n"
            "p{color:#617586;margin:0 0 24px}\n"
            "a{display:inline-flex;align-items:center;justify-content:center;min-height:46px;"
            "padding:0 30px;border-radius:7px;background:#087e8b;color:#fff;text-decoration:none}\n"
            "a:focus-visible{outline:3px solid #269eae;outline-offset:4px}\n"
            ".hint{font-size:12px;margin-top:22px}\n"
            "@media (prefers-color-scheme:dark){\n"
            "body{background:#0b1521;color:#e9f2f7}\n"
            "p{color:#a6b8c7}\n"
            "a{background:#50d0da;color:#062831}\n"
            "}\n");
}

TEST_F(RecoveryPage, MainHoldsTheLogoTheMessageAndTheLinkBack) {
  const auto& body = child(child(*document, 1, "html"), 1, "body");
  ASSERT_EQ(body.children.size(), 1u);
  const auto& main = child(body, 0, "main");
  ASSERT_EQ(main.children.size(), 5u);
  EXPECT_EQ(child(main, 0, "img").attributes,
            (Attributes{{"src", "logo.png"}, {"alt", "Veltrano"}}));
  EXPECT_EQ(child(main, 1, "h1").text, "打开Veltrano");
  const auto& message = child(main, 2, "p");
  EXPECT_EQ(message.text, "请检查网络连接，再重新打开网站。");
  EXPECT_TRUE(message.attributes.empty());
  const auto& link = child(main, 3, "a");
  // The build fills in the service's home page (no target: it opens in the same web view).
  EXPECT_EQ(link.attributes, (Attributes{{"href", "@VELTRANO_SERVICE_HOME@"}}));
  EXPECT_EQ(link.text, "重新连接");
  const auto& hint = child(main, 4, "p");
  EXPECT_EQ(hint.attributes, (Attributes{{"class", "hint"}}));
  EXPECT_EQ(hint.text, "也可从上方“页面”菜单刷新，或在浏览器中打开。");
  // With no nested elements, the texts compared above are all that the parts of main contain.
  for (const auto& element : main.children) EXPECT_TRUE(element->children.empty());
}

TEST_F(RecoveryPage, LoadsNothingAndRunsNothing) {
  // A plain search of the source, so a hit in text or CSS counts too, and "//" also catches
  // addresses without a scheme. The link back passes because the committed page still holds the
  // build variable in place of an address.
  for (const auto* banned :
       {"<script", "<form", "<iframe", "<frame", "<object", "<embed", "<link", "<base",
        " style=", "@font-face", "@import", "url(", "http:", "https:", "//", "javascript:"}) {
    EXPECT_EQ(html.find(banned), std::string::npos) << banned;
  }
  // Equal first and last positions mean at most one placeholder; the test of the head shows that
  // it is there.
  EXPECT_EQ(html.find(kStyleNoncePlaceholder), html.rfind(kStyleNoncePlaceholder));
  EXPECT_EQ(html.find(kScriptNoncePlaceholder), std::string::npos);
}

}  // namespace
}  // namespace veltrano
