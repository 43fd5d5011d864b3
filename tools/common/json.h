// A small JSON reader and string writer (RFC 8259) for the URL conformance data, the URL
// benchmark and the veltrano-url tool. Header-only, so that every program that reads the data
// shares this one copy without a library of its own. Strings come out as UTF-8; an unpaired
// surrogate escape becomes U+FFFD, as a JavaScript string becomes when it is passed to the URL
// constructor.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrano::json {

// One JSON value. An object keeps its member names in `keys` and the values, in the same order,
// in `items`, which for an array holds the elements.
struct Value {
  enum class Kind { Null, Boolean, Number, String, Array, Object };

  // A default-constructed Value is JSON null; value() returns one for the word "null".
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<std::string> keys;
  std::vector<Value> items;

  static Value of(Kind kind) {
    Value value;
    value.kind = kind;
    return value;
  }

  bool is_null() const { return kind == Kind::Null; }
  bool is_true() const { return kind == Kind::Boolean && boolean; }
  bool is_object() const { return kind == Kind::Object; }
  // This and array() double as type checks: null means another kind. The pointer leads into this
  // Value and is valid only while it lives unchanged.
  const std::string* string() const { return kind == Kind::String ? &text : nullptr; }
  const std::vector<Value>* array() const { return kind == Kind::Array ? &items : nullptr; }

  // The member `key` of an object; nullptr when absent or when this is not an object.
  const Value* find(std::string_view key) const {
    if (kind != Kind::Object) return nullptr;
    // object() stores duplicate names as they come, so the first one wins here: {"a":1,"a":2}
    // gives 1.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return &items[i];
    }
    return nullptr;
  }
};

namespace detail {

// Recursive descent over one shared cursor, pos_. Each parsing method starts at the cursor and
// leaves it just after what it read; on nullopt the cursor may stand anywhere, so callers give up
// or restore it themselves. The text is only viewed and must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Value> document() {
    auto value = this->value(0);
    skip_space();
    // Text left over after the value is an error: "1 2" stops with the cursor on the 2.
    if (!value || pos_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  // Bounds the recursion, so that deeply nested input fails instead of exhausting the stack. The
  // outermost value has depth 0, so 65 nested arrays parse and a 66th does not.
  static constexpr int kMaxDepth = 64;

  void skip_space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }
  // Moves the cursor only on a full match. substr() shortens the piece near the end of the text,
  // so a cut-off word simply differs.
  bool consume(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  std::optional<Value> value(int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    skip_space();
    if (pos_ >= text_.size()) return std::nullopt;
    switch (text_[pos_]) {
      case '{':
        return object(depth);
      case '[':
        return array(depth);
      case '"': {
        auto text = string();
        if (!text) return std::nullopt;
        Value result = Value::of(Value::Kind::String);
        result.text = std::move(*text);
        return result;
      }
      case 't':
      case 'f': {
        const bool truth = text_[pos_] == 't';
        // Only the word itself is checked. In "truex" the x stays behind for the caller, which
        // accepts nothing but a separator, a closing bracket or the end there.
        if (!consume(truth ? "true" : "false")) return std::nullopt;
        Value result = Value::of(Value::Kind::Boolean);
        result.boolean = truth;
        return result;
      }
      case 'n':
        if (!consume("null")) return std::nullopt;
        return Value{};
      default:
        // Any other character ends up here too, and number() turns it down because it finds no
        // digits to collect.
        return number();
    }
  }

  std::optional<Value> object(int depth) {
    ++pos_;
    Value members = Value::of(Value::Kind::Object);
    skip_space();
    // The empty object is settled before the loop. After a comma the loop insists on a quote, so
    // {"a":1,} fails.
    if (consume("}")) return members;
    for (;;) {
      skip_space();
      // string() steps over the opening quote without looking at it, so it has to be checked here.
      if (pos_ >= text_.size() || text_[pos_] != '"') return std::nullopt;
      auto key = string();
      skip_space();
      if (!key || !consume(":")) return std::nullopt;
      auto member = value(depth + 1);
      if (!member) return std::nullopt;
      members.keys.push_back(std::move(*key));
      members.items.push_back(std::move(*member));
      skip_space();
      if (consume("}")) return members;
      if (!consume(",")) return std::nullopt;
    }
  }

  std::optional<Value> array(int depth) {
    ++pos_;
    Value items = Value::of(Value::Kind::Array);
    skip_space();
    // As in object(), only an empty array may close here; in [1,] the bracket after the comma
    // reaches number() and fails.
    if (consume("]")) return items;
    for (;;) {
      auto item = value(depth + 1);
      if (!item) return std::nullopt;
      items.items.push_back(std::move(*item));
      skip_space();
      if (consume("]")) return items;
      if (!consume(",")) return std::nullopt;
    }
  }

  // Collects the characters a number can contain and lets strtod judge their order. Letters other
  // than e and E are never collected, so strtod's "inf", "nan" and hexadecimal forms cannot get
  // in.
  std::optional<Value> number() {
    const std::size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    const std::size_t digits = pos_;
    while (pos_ < text_.size() &&
           std::string_view("0123456789.eE+-").find(text_[pos_]) != std::string_view::npos) {
      ++pos_;
    }
    if (pos_ == digits) return std::nullopt;
    // strtod needs a terminating NUL, which a view into the text does not have, hence the copy.
    const std::string literal(text_.substr(start, pos_ - start));
    char* end = nullptr;
    const double parsed = std::strtod(literal.c_str(), &end);
    // strtod stops at the first character that does not fit: for "1-2" it ends before the minus,
    // short of the literal's end, and the number is refused.
    if (end != literal.c_str() + literal.size()) return std::nullopt;
    Value result = Value::of(Value::Kind::Number);
    result.number = parsed;
    return result;
  }

  std::optional<unsigned> hex4() {
    if (text_.size() - pos_ < 4) return std::nullopt;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        // Setting bit 0x20 below folds upper case into lower, so "00E9" and "00e9" both give 0xE9.
        value |= static_cast<unsigned>(c - '0');
      } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
        value |= static_cast<unsigned>((c | 0x20) - 'a' + 10);
      } else {
        return std::nullopt;
      }
    }
    return value;
  }

  // Splits the code point into six-bit groups, highest first: U+00E9 becomes 0xC0|3 and 0x80|0x29,
  // the bytes C3 A9. Surrogates must be replaced before the call, as they would be encoded like
  // any other value.
  static void append_utf8(std::string& out, unsigned code_point) {
    if (code_point < 0x80) {
      out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
  }

  // Expects the cursor on the opening quote. Unescaped bytes are copied as they are, so the result
  // is valid UTF-8 only if the input was.
  std::optional<std::string> string() {
    ++pos_;
    std::string out;
    for (;;) {
      if (pos_ >= text_.size()) return std::nullopt;
      const char c = text_[pos_++];
      if (c == '"') return out;
      // Control characters must be escaped in JSON. Without the cast, bytes from 0x80 up would be
      // negative where char is signed and be refused as well.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) return std::nullopt;
      const char escape = text_[pos_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          out.push_back(escape);
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          auto unit = hex4();
          if (!unit) return std::nullopt;
          unsigned code_point = *unit;
          if (code_point >= 0xD800 && code_point <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
            const std::size_t after_high = pos_;
            pos_ += 2;
            auto low = hex4();
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
              // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
              // 0x1F600.
              code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
            } else {
              pos_ = after_high;  // the next escape stands on its own
            }
          }
          // Catches a low half on its own and a high half without its partner; a joined pair is
          // already above this range.
          if (code_point >= 0xD800 && code_point <= 0xDFFF) code_point = 0xFFFD;
          append_utf8(out, code_point);
          break;
        }
        default:
          return std::nullopt;
      }
    }
  }

  std::string_view text_;
  // Never passes text_.size(), which keeps the substr() calls from throwing and the subtraction in
  // hex4() from wrapping around.
  std::size_t pos_ = 0;
};

}  // namespace detail

// nullopt when `text` is not one JSON value (surrounding white space allowed).
inline std::optional<Value> parse(std::string_view text) { return detail::Reader(text).document(); }

// Appends `text` (UTF-8) as a JSON string literal, quotes included; control characters escaped.
inline void append_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace veltrano::json
