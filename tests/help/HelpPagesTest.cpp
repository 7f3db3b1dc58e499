// The program's manual (help/, opened by "Справка" when there is no help file): every page is
// UTF-8 HTML whose tags are balanced, whose links and pictures resolve to files of the manual
// (and to anchors that exist), that uses nothing from outside the folder and no scripts, and
// that the contents page reaches. The folder holds nothing unused and stays small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::test {
namespace {

namespace fs = std::filesystem;

// Folder of the manual, fixed at build time; every "inside the manual" check below is made
// relative to it.
const fs::path kHelpDir = VARNEL_HELP_DIR;
// Ceiling on the summed size of all files in the manual, checked by the last test.
constexpr std::uintmax_t kMaxHelpBytes = 1'500'000;

// Reads the whole file as raw bytes, with no newline translation.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Walks the bytes as UTF-8 sequences. The lead byte fixes how many continuation bytes follow (0 to
// 3), and each of those must look like 10xxxxxx. Leads C0, C1, above F4, or a continuation byte
// met as a lead are rejected. Example: "é" is C3 A9, so n = 1; A9 & C0 == 80, and i moves on by 2.
bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;  // continuation bytes
    if (c < 0x80)
      n = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      n = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      n = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      n = 3;
    else
      return false;
    // The last continuation byte sits at i + n, so it must lie inside the string; a sequence cut
    // off at the end fails.
    if (n > 0 && i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

// One start or end tag as read, with the line where it began for messages.
struct Tag {
  std::string name;  // lower case
  bool closing = false;
  // Attribute names are lower-cased; an attribute written without '=' is stored with an empty
  // value.
  std::map<std::string, std::string> attrs;
  int line = 0;
};

// A page read as a list of tags, the text of its <title>, and what is wrong with its markup.
struct Page {
  // Every tag in document order, closing tags included.
  std::vector<Tag> tags;
  // Values of every id attribute, used to resolve "#anchor" references.
  std::set<std::string> ids;
  // Text between <title> and </title> exactly as written, entities not decoded.
  std::string title;
  // Each message is prefixed "line N: ".
  std::vector<std::string> errors;
};

// Elements that take no closing tag; they are never pushed on the stack of open elements.
const std::set<std::string> kVoidElements = {"area",  "base", "br",   "col",    "embed", "hr", "img",
                                             "input", "link", "meta", "source", "track", "wbr"};

// Letters, digits, '-' and '_'; any other character ends a tag or attribute name.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// An entity at text[i] == '&': a name or a number followed by ';'.
bool ValidEntity(std::string_view text, size_t i) {
  // Skips the optional '#' of a numeric reference, so "&#8212;" is read as the run 8212 followed
  // by ';'.
  size_t k = i + 1;
  if (k < text.size() && text[k] == '#') ++k;
  const size_t start = k;
  while (k < text.size() && (std::isalnum(static_cast<unsigned char>(text[k])) != 0)) ++k;
  // Needs at least one letter or digit, then a ';' right after them. The name is not looked up, so
  // "&amp;" passes, while "R&D</p>" fails at the '<'.
  return k > start && k < text.size() && text[k] == ';';
}

// Reads the markup the way a strict checker would: every non-void element closed in order,
// attribute values quoted, "<" and "&" in text written as entities.
Page ParsePage(std::string_view text) {
  Page page;
  // Stack of elements opened and not yet closed; a closing tag must match its top.
  std::vector<Tag> open;
  // Advanced on every '\n', whether in text, in comments or inside tags, so messages point at the
  // right line.
  int line = 1;
  auto error = [&](const std::string& what) {
    page.errors.push_back("line " + std::to_string(line) + ": " + what);
  };
  // Offset just past the '>' of an open <title>; npos until one is seen.
  size_t titleStart = std::string_view::npos;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    // Outside tags every '&' must begin an entity. Only the '&' is consumed; the entity's letters
    // then pass as plain text.
    if (c == '&') {
      if (!ValidEntity(text, i)) error("a bare '&' (write &amp;)");
      ++i;
      continue;
    }
    // Any other text character is skipped unchecked.
    if (c != '<') {
      ++i;
      continue;
    }
    // A comment is skipped whole. An unterminated one stops the scan, since the rest of the page
    // would lie inside it.
    if (text.substr(i, 4) == "<!--") {
      const size_t end = text.find("-->", i + 4);
      if (end == std::string_view::npos) {
        error("a comment that never ends");
        break;
      }
      // Newlines inside the comment still count toward later line numbers.
      line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                          text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
      i = end + 3;
      continue;
    }
    // A declaration such as <!DOCTYPE html> is skipped up to its '>'. Without a '>' the scan stops
    // with no error.
    if (text.substr(i, 2) == "<!") {
      const size_t end = text.find('>', i);
      if (end == std::string_view::npos) break;
      i = end + 1;
      continue;
    }
    Tag tag;
    tag.line = line;
    size_t k = i + 1;
    if (k < text.size() && text[k] == '/') {
      tag.closing = true;
      ++k;
    }
    const size_t nameStart = k;
    while (k < text.size() && IsNameChar(text[k])) ++k;
    // A '<' followed by anything but a name character, as in "1 < 2", is text that should have
    // been &lt;. Only the '<' is passed over and the scan goes on.
    if (k == nameStart) {
      error("a '<' that starts no tag (write &lt;)");
      ++i;
      continue;
    }
    // Lower-cased so that </P> closes <p> and void elements match in any case.
    tag.name = Lower(std::string(text.substr(nameStart, k - nameStart)));
    bool ended = false;
    // Reads attributes until '>' or "/>". Either one ends the tag; "/>" does not close a non-void
    // element, which stays open until its closing tag.
    while (k < text.size()) {
      while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k])) != 0) {
        if (text[k] == '\n') ++line;
        ++k;
      }
      if (k >= text.size()) break;
      if (text[k] == '>') {
        ended = true;
        ++k;
        break;
      }
      if (text.substr(k, 2) == "/>") {
        ended = true;
        k += 2;
        break;
      }
      const size_t an = k;
      while (k < text.size() && IsNameChar(text[k])) ++k;
      // A character that can neither start a name nor end the tag is reported and stepped over one
      // at a time.
      if (k == an) {
        error("a stray character in <" + tag.name + ">");
        ++k;
        continue;
      }
      const std::string attr = Lower(std::string(text.substr(an, k - an)));
      std::string value;
      if (k < text.size() && text[k] == '=') {
        ++k;
        const char q = k < text.size() ? text[k] : '\0';
        // k is not moved here, so the unquoted value's characters are then read as further
        // attribute names or stray characters. The tag still ends at its '>'.
        if (q != '"' && q != '\'') {
          error("the value of " + attr + " in <" + tag.name + "> is not quoted");
          continue;
        }
        // The value ends at the next quote of the same kind, so the other kind may appear inside
        // it.
        const size_t end = text.find(q, k + 1);
        if (end == std::string_view::npos) {
          error("a quote that never ends in <" + tag.name + ">");
          // A quote running to the end of the text leaves the tag unended, which stops the scan
          // just below.
          k = text.size();
          break;
        }
        value = std::string(text.substr(k + 1, end - k - 1));
        // Entities in attribute values follow the same rule as in text, so href="a?x=1&y=2" is
        // reported.
        for (size_t a = 0; a < value.size(); ++a)
          if (value[a] == '&' && !ValidEntity(value, a)) error("a bare '&' in the value of " + attr);
        k = end + 1;
      }
      // A repeated attribute is reported and the later value kept.
      if (tag.attrs.count(attr) != 0) error("the attribute " + attr + " twice in <" + tag.name + ">");
      tag.attrs[attr] = value;
    }
    if (!ended) {
      error("<" + tag.name + " never ends");
      break;
    }
    i = k;
    if (tag.closing) {
      // A closing tag must match the innermost open element.
      if (open.empty() || open.back().name != tag.name) {
        error("</" + tag.name + "> closes " +
              (open.empty() ? std::string("nothing") : "<" + open.back().name + ">"));
        // Recover at the element it closes, so that one slip gives one message.
        const auto match =
            std::find_if(open.rbegin(), open.rend(), [&](const Tag& o) { return o.name == tag.name; });
        // match.base() points one past the matched element, so prev() lands on it; it and
        // everything opened inside it are dropped. For "<ul><li>one</ul>", </ul> meets <li>, finds
        // <ul> below it and pops both, so no "never closed" follows for <li>. With no match the
        // stack is left as it was.
        if (match != open.rend()) open.erase(std::prev(match.base()), open.end());
      } else {
        if (tag.name == "title" && titleStart != std::string_view::npos)
          page.title = std::string(text.substr(titleStart, nameStart - 2 - titleStart));
        open.pop_back();
      }
    } else {
      if (kVoidElements.count(tag.name) == 0) open.push_back(tag);
      // i already points past the '>', so the title text starts right after the open tag.
      if (tag.name == "title") titleStart = i;
      // An id may name only one element, since anchors resolve to it; on a repeat the first stays
      // in ids.
      if (const auto id = tag.attrs.find("id"); id != tag.attrs.end())
        if (!page.ids.insert(id->second).second) error("the id " + id->second + " twice");
    }
    // Tags are kept even when they carried errors, so later checks still see every reference.
    page.tags.push_back(std::move(tag));
  }
  // Whatever remains open at the end is reported at the line where it was opened.
  for (const Tag& t : open)
    page.errors.push_back("line " + std::to_string(t.line) + ": <" + t.name + "> is never closed");
  return page;
}

// Every regular file under the manual, subfolders included, sorted so messages come in a stable
// order.
std::vector<fs::path> FilesOfManual() {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(kHelpDir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Pages are the .html files; other files are only targets of references.
std::vector<fs::path> Pages() {
  std::vector<fs::path> pages;
  for (const fs::path& p : FilesOfManual())
    if (p.extension() == ".html") pages.push_back(p);
  return pages;
}

// A reference of a page, as written (href or src) and where it comes from.
struct Reference {
  std::string target;
  std::string where;  // tag and line, for the failure message
};

// Collects every href and src from every tag, so style sheets in <link> and pictures in <img> are
// checked along with links.
std::vector<Reference> ReferencesOf(const Page& page) {
  std::vector<Reference> refs;
  for (const Tag& t : page.tags)
    for (const char* attr : {"href", "src"})
      if (const auto a = t.attrs.find(attr); a != t.attrs.end())
        refs.push_back({a->second, "<" + t.name + "> " + attr + " on line " + std::to_string(t.line)});
  return refs;
}

// Why `target` (as written in `page`) does not resolve inside the manual; "" when it does.
std::string CheckReference(const fs::path& page, const std::string& target,
                           const std::map<fs::path, Page>& parsed) {
  if (target.empty()) return "an empty reference";
  const size_t colon = target.find(':');
  const size_t slash = target.find('/');
  if (target.rfind("//", 0) == 0 ||
      (colon != std::string::npos && (slash == std::string::npos || colon < slash)))
    return "a reference outside the manual: " + target;
  const size_t hash = target.find('#');
  // With no '#', substr(0, npos) keeps the whole target and the anchor stays empty. "#intro" gives
  // an empty file, meaning the page itself.
  const std::string file = target.substr(0, hash);
  const std::string anchor = hash == std::string::npos ? std::string() : target.substr(hash + 1);
  // Starts at the page itself, so a bare "#anchor" is looked up among the page's own ids.
  fs::path resolved = page;
  if (!file.empty()) {
    if (fs::path(file).is_absolute()) return "an absolute path: " + target;
    // Taken relative to the page's folder, with "." and ".." folded away.
    resolved = (page.parent_path() / file).lexically_normal();
    const std::string rel = resolved.lexically_relative(kHelpDir).generic_string();
    // lexically_relative gives an empty path when no relative path exists, and one starting with
    // ".." when the file lies above the manual. "../README.md" from index.html fails here.
    if (rel.empty() || rel.rfind("..", 0) == 0) return "a file outside the manual: " + target;
    if (!fs::is_regular_file(resolved)) return "no such file: " + target;
  }
  if (!anchor.empty()) {
    // Looked up among the parsed pages, whose keys are normalised the same way; an anchor into a
    // picture or a style sheet therefore fails.
    const auto it = parsed.find(resolved);
    if (it == parsed.end()) return "an anchor in a file that is no page: " + target;
    if (it->second.ids.count(anchor) == 0) return "no element with the id " + anchor + ": " + target;
  }
  return {};
}

std::map<fs::path, Page> ParseAllPages() {
  std::map<fs::path, Page> parsed;
  // Keys are normalised so they equal the paths CheckReference builds with lexically_normal.
  for (const fs::path& p : Pages()) parsed[p.lexically_normal()] = ParsePage(ReadFile(p));
  return parsed;
}

TEST(HelpChecker, CatchesTheFaultsItLooksFor) {
  struct Case {
    const char* markup;
    const char* fault;  // a part of the expected error, "" for none
  } cases[] = {
      {"<p>a <b>b</b> <img src=\"x.png\" alt=\"\"> c<br></p>", ""},
      {"<p>a &amp; b &lt; c &#8212;</p>", ""},
      {"<p>a <b>b</p></b>", "</p> closes <b>"},
      {"<ul><li>one</ul>", "</ul> closes <li>"},
      {"<div><p>open</p>", "<div> is never closed"},
      {"<p>1 < 2</p>", "starts no tag"},
      {"<p>R&D</p>", "bare '&'"},
      {"<a href=x.html>x</a>", "not quoted"},
      {"<p id=\"a\"></p><p id=\"a\"></p>", "the id a twice"},
      {"<!-- never ends", "never ends"},
  };
  for (const Case& c : cases) {
    const Page page = ParsePage(c.markup);
    // An empty fault means the markup must parse with no error at all.
    if (*c.fault == '\0') {
      EXPECT_TRUE(page.errors.empty()) << c.markup << ": " << (page.errors.empty() ? "" : page.errors[0]);
      continue;
    }
    // Matched as a substring, since each message carries a "line N: " prefix and further wording.
    const bool found = std::any_of(page.errors.begin(), page.errors.end(), [&](const std::string& e) {
      return e.find(c.fault) != std::string::npos;
    });
    EXPECT_TRUE(found) << c.markup << " should give: " << c.fault;
  }

  // References: resolved against the manual's own pages.
  const std::map<fs::path, Page> parsed = ParseAllPages();
  // From here on the checks run against the real manual, so they expect index.html,
  // main-window.html and style.css to exist there.
  const fs::path index = (kHelpDir / "index.html").lexically_normal();
  ASSERT_TRUE(parsed.count(index));
  EXPECT_EQ(CheckReference(index, "main-window.html", parsed), "");
  EXPECT_EQ(CheckReference(index, "style.css", parsed), "");
  EXPECT_NE(CheckReference(index, "missing.html", parsed), "");
  EXPECT_NE(CheckReference(index, "main-window.html#no-such-anchor", parsed), "");
  EXPECT_NE(CheckReference(index, "https://example.org/x.css", parsed), "");
  EXPECT_NE(CheckReference(index, "//example.org/x.png", parsed), "");
  EXPECT_NE(CheckReference(index, "../README.md", parsed), "");
  EXPECT_NE(CheckReference(index, "javascript:void(0)", parsed), "");
  EXPECT_NE(CheckReference(index, "", parsed), "");
}

TEST(HelpPages, EveryPageIsUtf8HtmlWithBalancedTags) {
  const std::vector<fs::path> pages = Pages();
  ASSERT_FALSE(pages.empty()) << kHelpDir;
  for (const fs::path& p : pages) {
    SCOPED_TRACE(p.filename().string());
    const std::string text = ReadFile(p);
    EXPECT_TRUE(IsUtf8(text));
    // rfind from position 0 can match only at the start: each page must begin with exactly this
    // doctype, in this case.
    EXPECT_EQ(text.rfind("<!DOCTYPE html>", 0), 0u);
    const Page page = ParsePage(text);
    for (const std::string& e : page.errors) ADD_FAILURE() << e;
    EXPECT_FALSE(page.title.empty());
    bool russian = false, utf8 = false, styled = false;
    for (const Tag& t : page.tags) {
      if (t.closing) continue;
      // count() comes before at(), so at() never throws for a tag that lacks the attribute.
      if (t.name == "html" && t.attrs.count("lang") && t.attrs.at("lang") == "ru") russian = true;
      // The charset value is compared lower-cased, so "UTF-8" passes too.
      if (t.name == "meta" && t.attrs.count("charset") && Lower(t.attrs.at("charset")) == "utf-8")
        utf8 = true;
      if (t.name == "link" && t.attrs.count("href") && t.attrs.at("href") == "style.css") styled = true;
      // Pages the manual's readers open from disk: no scripts, no handlers.
      EXPECT_NE(t.name, "script") << "line " << t.line;
      for (const auto& [attr, value] : t.attrs)
        EXPECT_NE(attr.rfind("on", 0), 0u) << attr << " on line " << t.line;
      if (t.name == "img") EXPECT_TRUE(t.attrs.count("alt")) << "an image without alt on line " << t.line;
    }
    EXPECT_TRUE(russian) << "<html lang=\"ru\">";
    EXPECT_TRUE(utf8) << "<meta charset=\"utf-8\">";
    EXPECT_TRUE(styled) << "<link rel=\"stylesheet\" href=\"style.css\">";
  }
}

TEST(HelpPages, EveryLinkAndPictureResolvesInsideTheManual) {
  const std::map<fs::path, Page> parsed = ParseAllPages();
  for (const auto& [path, page] : parsed)
    for (const Reference& r : ReferencesOf(page)) {
      const std::string why = CheckReference(path, r.target, parsed);
      EXPECT_EQ(why, "") << path.filename().string() << ", " << r.where;
    }
  // The style sheet loads nothing else.
  const std::string css = ReadFile(kHelpDir / "style.css");
  EXPECT_EQ(css.find("url("), std::string::npos);
  EXPECT_EQ(css.find("@import"), std::string::npos);
}

TEST(HelpPages, TheContentsPageLinksEveryPage) {
  const std::map<fs::path, Page> parsed = ParseAllPages();
  const fs::path index = (kHelpDir / "index.html").lexically_normal();
  ASSERT_TRUE(parsed.count(index)) << "the manual opens at index.html";
  std::set<fs::path> linked;
  for (const Tag& t : parsed.at(index).tags)
    if (t.name == "a" && t.attrs.count("href")) {
      const std::string href = t.attrs.at("href");
      // Hrefs in index.html are resolved against the manual's root, where index.html lies. The
      // anchor is cut off, so a link to a section counts for its page.
      linked.insert((kHelpDir / href.substr(0, href.find('#'))).lexically_normal());
    }
  for (const auto& [path, page] : parsed)
    if (path != index)
      EXPECT_TRUE(linked.count(path)) << path.filename().string() << " is not in the contents";
}

TEST(HelpPages, EveryFileIsUsedAndTheManualStaysSmall) {
  const std::map<fs::path, Page> parsed = ParseAllPages();
  // index.html counts as used without any link, since the manual opens at it.
  std::set<fs::path> used = {(kHelpDir / "index.html").lexically_normal()};
  for (const auto& [path, page] : parsed)
    for (const Reference& r : ReferencesOf(page))
      used.insert((path.parent_path() / r.target.substr(0, r.target.find('#'))).lexically_normal());
  std::uintmax_t total = 0;
  for (const fs::path& f : FilesOfManual()) {
    total += fs::file_size(f);
    // Pictures, the style sheet and pages alike must be referenced by some page.
    EXPECT_TRUE(used.count(f.lexically_normal())) << f.lexically_relative(kHelpDir) << " is used by no page";
  }
  EXPECT_LE(total, kMaxHelpBytes);
}

}  // namespace
}  // namespace varnel::test
