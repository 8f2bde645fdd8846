// The server's own SHA-256 on the standard's test vectors, and its random ids and tokens.

#include <gtest/gtest.h>

#include <set>

#include "server/proof/run_ids.h"
#include "server/proof/sha256.h"

namespace tsubahaki::server::proof {
namespace {

TEST(Sha256Test, TheStandardsVectors) {
    EXPECT_EQ(sha256Hex(std::string_view("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex(std::string_view("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex(std::string_view("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(
        sha256Hex(std::string_view("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopq"
                                   "klmnopqrlmnopqrsmnopqrstnopqrstu")),
        "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
    EXPECT_EQ(sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256Test, PiecesHashAsTheWhole) {
    const std::string text(200, 'q');
    for (const std::size_t cut : {std::size_t{1}, std::size_t{55}, std::size_t{56}, std::size_t{63}, std::size_t{64},
                                  std::size_t{65}, std::size_t{128}}) {
        Sha256 hash;
        hash.add(std::string_view(text).substr(0, cut));
        hash.add(std::string_view(text).substr(cut));
        EXPECT_EQ(hex(hash.finish()), sha256Hex(text)) << cut;
    }
}

TEST(RunIdsTest, Base64UrlWithoutPadding) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xbf", "-_-_"}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64Url(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())), text);
    }
}

TEST(RunIdsTest, IdsAndTokensAreLongAndNeverTheSame) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string error;
        const auto id = newRunId(error);
        const auto token = newRunToken(error);
        ASSERT_TRUE(id && token) << error;
        EXPECT_EQ(id->size(), 22u);
        EXPECT_EQ(token->size(), 43u);
        EXPECT_EQ(id->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        EXPECT_TRUE(seen.insert(*id).second);
        EXPECT_TRUE(seen.insert(*token).second);
    }
}

}  // namespace
}  // namespace tsubahaki::server::proof
