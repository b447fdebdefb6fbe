// The web service's answer decoder: each way an answer can be wrong has its own error, and no
// input, however mangled, throws or hangs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "frontend/api_request_result.h"

namespace {

using Pelleron::DecodeAnswer;
using Pelleron::DecodeBase64;
using Pelleron::EncodeBase64;

constexpr const char* kPrefix = "pelleron://";

// Wraps a text the way the service does. The JSON is not checked, so faulty text can be wrapped
// just as well.
std::string Answer(const std::string& json) { return kPrefix + EncodeBase64(json); }

const std::string kLogin =
    R"({"action":"request_login","result":"success","info":{"origin":"web","paymail":"kit@example.test","owner":"acct-1"}})";
// The second item lacks three members and has an unknown one, "extra", whose number must be passed
// over without an error.
const std::string kItems =
    R"({"action":"request_get_items","result":"success","items":[{"location":"l1","origin":"o1","owner":"acct-1","contract":" c-1 "},{"contract":"c-2","extra":5}]})";

TEST(AnswerDecoderTest, BothActionsDecode) {
  Pelleron::DecodedAnswer login = DecodeAnswer(kPrefix, Answer(kLogin));
  ASSERT_TRUE(login.ok()) << login.error;
  EXPECT_EQ(login.value->action, "request_login");
  EXPECT_TRUE(login.value->succeeded());
  EXPECT_EQ(login.value->info.paymail, "kit@example.test");
  EXPECT_EQ(login.value->info.owner, "acct-1");
  EXPECT_EQ(login.value->info.origin, "web");
  // The part that an answer does not carry stays empty: no items after a login, no info after an
  // item request.
  EXPECT_TRUE(login.value->items.empty());

  Pelleron::DecodedAnswer items = DecodeAnswer(kPrefix, Answer(kItems));
  ASSERT_TRUE(items.ok()) << items.error;
  EXPECT_EQ(items.value->action, "request_get_items");
  ASSERT_EQ(items.value->items.size(), 2u);
  EXPECT_EQ(items.value->items[0].contract, " c-1 ");  // trimmed where it is matched, not here
  EXPECT_EQ(items.value->items[0].location, "l1");
  EXPECT_EQ(items.value->items[1].contract, "c-2");
  EXPECT_EQ(items.value->items[1].owner, "");
  EXPECT_TRUE(items.value->info.owner.empty());
}

// Decoding and success are separate: ok() says that the answer could be read, succeeded() that the
// service agreed. A "denied" answer is read without an error and still has not succeeded.
TEST(AnswerDecoderTest, MissingMembersKeepTheirDefaults) {
  Pelleron::DecodedAnswer empty = DecodeAnswer(kPrefix, Answer("{}"));
  ASSERT_TRUE(empty.ok()) << empty.error;
  EXPECT_EQ(empty.value->action, "");
  EXPECT_FALSE(empty.value->succeeded());
  Pelleron::DecodedAnswer failed = DecodeAnswer(kPrefix, Answer(R"({"action":"request_login","result":"denied"})"));
  ASSERT_TRUE(failed.ok()) << failed.error;
  EXPECT_FALSE(failed.value->succeeded());
  // Non-ASCII text survives the round trip.
  Pelleron::DecodedAnswer utf8 = DecodeAnswer(kPrefix, Answer(R"({"info":{"paymail":"zoë@例え.test"}})"));
  ASSERT_TRUE(utf8.ok()) << utf8.error;
  EXPECT_EQ(utf8.value->info.paymail, "zoë@例え.test");
}

// The error part is searched for inside the message, so the words around it may change freely.
struct BadCase {
  const char* name;
  std::string prefix;
  std::string raw;
  std::string errorPart;
};

TEST(AnswerDecoderTest, EachFaultHasItsOwnError) {
  const std::string good = EncodeBase64(kLogin);
  // 70,000 letters become more than 93,000 characters of Base64, well over the limit of 65,536.
  const std::string oversize = Answer(R"({"action":")" + std::string(70000, 'a') + R"("})");
  // Positions count from 0: the "*" in "eyJh*A==" is at 4, after the prefix, and in the decoded
  // text the bad byte follows the 11 bytes of {"action":" and so is at 11. The white space
  // replaces a character and "ab=cdefg" has eight, so both keep whole groups of four and fail for
  // the fault they name. In "e31=" the last digit is 53, binary 110101, whose two low bits belong
  // to no byte and must be zero, as they are in "e30=".
  const BadCase cases[] = {
      {"empty prefix", "", Answer(kLogin), "no answer prefix"},
      {"prefix missing", kPrefix, good, "does not begin with"},
      {"other scheme", kPrefix, "other://" + good, "does not begin with"},
      {"prefix inside", kPrefix, "x" + std::string(kPrefix) + good, "at byte 1, not at its start"},
      // A second prefix after the first is not cut: its ':' is no Base64.
      {"prefix twice", kPrefix, kPrefix + Answer(kLogin), "Base64"},
      {"alphabet", kPrefix, kPrefix + std::string("eyJh*A=="), "0x2A at 4 is not in the Base64 alphabet"},
      {"url-safe alphabet", kPrefix, kPrefix + std::string("ab-_"), "not in the Base64 alphabet"},
      {"white space", kPrefix, kPrefix + good.substr(0, 4) + " " + good.substr(5), "not in the Base64 alphabet"},
      {"length", kPrefix, kPrefix + good.substr(0, good.size() - 1), "not whole groups of four"},
      {"padding missing", kPrefix, kPrefix + std::string("e30"), "not whole groups of four"},
      {"padding inside", kPrefix, kPrefix + std::string("ab=cdefg"), "padding \"=\" at character 2"},
      {"padding too long", kPrefix, kPrefix + std::string("a==="), "padding \"=\" at character 1"},
      {"stray bits", kPrefix, kPrefix + std::string("e31="), "stray bits"},
      {"invalid UTF-8", kPrefix, kPrefix + EncodeBase64("{\"action\":\"\xC3\x28\"}"), "not UTF-8 (bad sequence at byte 11)"},
      {"overlong UTF-8", kPrefix, kPrefix + EncodeBase64("{\"a\":\"\xC0\xAF\"}"), "not UTF-8"},
      {"surrogate", kPrefix, kPrefix + EncodeBase64("{\"a\":\"\xED\xA0\x80\"}"), "not UTF-8"},
      {"past U+10FFFF", kPrefix, kPrefix + EncodeBase64("{\"a\":\"\xF4\x90\x80\x80\"}"), "not UTF-8"},
      {"truncated UTF-8", kPrefix, kPrefix + EncodeBase64("{}\xE2\x82"), "not UTF-8 (bad sequence at byte 2)"},
      {"empty", kPrefix, kPrefix, "not JSON"},
      {"not JSON", kPrefix, Answer("success"), "not JSON"},
      {"trailing text", kPrefix, Answer("{} {}"), "not JSON"},
      {"too deep", kPrefix, Answer(std::string(100, '[') + std::string(100, ']')), "nested deeper"},
      {"array", kPrefix, Answer(R"([{"action":"request_login"}])"), "not an object"},
      {"text", kPrefix, Answer(R"("request_login")"), "not an object"},
      {"action type", kPrefix, Answer(R"({"action":5})"), "member \"action\" is not a text"},
      {"result type", kPrefix, Answer(R"({"result":true})"), "member \"result\" is not a text"},
      {"null result", kPrefix, Answer(R"({"result":null})"), "member \"result\" is not a text"},
      {"info type", kPrefix, Answer(R"({"info":"acct"})"), "member \"info\" is not an object"},
      {"owner type", kPrefix, Answer(R"({"info":{"owner":7}})"), "member \"info.owner\" is not a text"},
      {"paymail type", kPrefix, Answer(R"({"info":{"paymail":[]}})"), "member \"info.paymail\" is not a text"},
      {"items type", kPrefix, Answer(R"({"items":{}})"), "member \"items\" is not an array"},
      {"item type", kPrefix, Answer(R"({"items":[{},"c"]})"), "member \"items[1]\" is not an object"},
      {"contract type", kPrefix, Answer(R"({"items":[{"contract":1.5}]})"),
       "member \"items[0].contract\" is not a text"},
      {"oversize", kPrefix, oversize, "longer than 65536"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the macro, because a variable declared in its statement would be gone
    // before the checks below.
    Pelleron::DecodedAnswer decoded;
    ASSERT_NO_THROW(decoded = DecodeAnswer(c.prefix, c.raw));
    EXPECT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error.find(c.errorPart), std::string::npos) << decoded.error;
  }
}

TEST(AnswerDecoderTest, AnswerAtTheLimitIsRead) {
  std::string json = R"({"action":")";
  // Fill to exactly the limit after encoding: every 3 bytes give 4 characters.
  const size_t budget = (Pelleron::kMaxAnswerBytes - std::string(kPrefix).size()) / 4 * 3;
  // The prefix has 11 characters, so (65536 - 11) / 4 gives 16381 whole groups, or 49143 bytes of
  // JSON. The opening takes 11 of them and the closing 2, which leaves 49130 letters. The encoded
  // answer is then 65524 + 11 = 65535 characters, as near to the limit as whole groups come.
  json += std::string(budget - json.size() - 2, 'a') + "\"}";
  const std::string raw = Answer(json);
  ASSERT_LE(raw.size(), Pelleron::kMaxAnswerBytes);
  EXPECT_TRUE(DecodeAnswer(kPrefix, raw).ok());
}

// Lengths 0 to 39 pass through each of the three endings many times: no padding, one "=" and two.
TEST(AnswerDecoderTest, Base64RoundTripsEveryLength) {
  std::string bytes;
  for (int length = 0; length < 40; ++length) {
    SCOPED_TRACE(length);
    std::string error;
    auto back = DecodeBase64(EncodeBase64(bytes), &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back, bytes);
    // The values start at 200 and wrap around, so bytes above 127 are covered, where a signed char
    // would be negative.
    bytes.push_back(static_cast<char>(length * 37 + 200));
  }
  // Fixed results are needed as well, since an encoder and a decoder with the same mistake would
  // still agree with each other.
  EXPECT_EQ(EncodeBase64("{}"), "e30=");
  EXPECT_EQ(EncodeBase64("ab"), "YWI=");
  EXPECT_EQ(EncodeBase64("a"), "YQ==");
}

// Thousands of answers made by flipping, cutting, repeating and inserting bytes of good ones, and
// of their Base64 text: every one decodes or is refused, and none throws.
TEST(AnswerDecoderTest, MutatedAnswersNeverThrow) {
  // The fixed seed makes each run produce the same texts, so a failing round can be repeated.
  std::mt19937 random(20261227);
  const std::string seeds[] = {Answer(kLogin), Answer(kItems), Answer("{}")};
  const std::string jsonSeeds[] = {kLogin, kItems};
  int decoded = 0, refused = 0;
  for (int round = 0; round < 6000; ++round) {
    // Odd rounds damage the JSON and then encode it, so the Base64 is sound and the damage reaches
    // the later checks. Even rounds damage the finished answer, prefix included.
    const bool inJson = round % 2 == 1;
    // In odd rounds round % 2 is always 1, so the round is halved first to make both JSON seeds
    // take turns.
    std::string text = inJson ? jsonSeeds[(round / 2) % 2] : seeds[round % 3];
    const int edits = 1 + static_cast<int>(random() % 4);
    // An erase or a cut at 0 can empty the text, and the modulo below would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 5) {
        case 0: text[at] = static_cast<char>(random() % 256); break;
        // Lengths past the end are harmless here: erase and substr stop at the end of the text.
        case 1: text.erase(at, 1 + random() % 8); break;
        case 2: text.insert(at, text.substr(at, 1 + random() % 16)); break;
        // The literal has 13 characters; index 13 is its closing zero byte, which is inserted as
        // well.
        case 3: text.insert(at, 1, "{}[]\":,=+/\\\x80\xFF"[random() % 14]); break;
        default: text.resize(at); break;
      }
    }
    const std::string raw = inJson ? Answer(text) : text;
    Pelleron::DecodedAnswer result;
    ASSERT_NO_THROW(result = DecodeAnswer(kPrefix, raw)) << raw;
    // The error text is empty exactly when the answer was decoded, so a caller may test either
    // one.
    EXPECT_EQ(result.ok(), result.error.empty());
    (result.ok() ? decoded : refused) += 1;
  }
  // Both outcomes came up, so the mutations reached past the first check.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
