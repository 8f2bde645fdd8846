#include <gtest/gtest.h>

#include "server/store/open/open_run_store.h"
#include "server/store/store_url.h"
#include "support/scratch_directory.h"

namespace tsubahaki::testing {
namespace {

using server::store::Engine;
using server::store::parseStoreUrl;

struct UrlCase {
    std::string url;
    std::optional<Engine> engine;  // nothing: refused
    std::string target;
};

TEST(StoreUrl, NamesTheEngineAndWhatItOpens) {
    const std::vector<UrlCase> cases{
        {"sqlite:/var/lib/tsubahaki/runs.db", Engine::Sqlite, "/var/lib/tsubahaki/runs.db"},
        {"sqlite:runs.db", Engine::Sqlite, "runs.db"},
        {"server-data/tsubahaki.db", Engine::Sqlite, "server-data/tsubahaki.db"},
        {"postgresql://game@db.example/tsubahaki", Engine::Postgres, "postgresql://game@db.example/tsubahaki"},
        {"postgres://game@db.example/tsubahaki", Engine::Postgres, "postgres://game@db.example/tsubahaki"},
        {"mysql://game:secret@db.example/tsubahaki", std::nullopt, ""},
        {"sqlite:", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const UrlCase& c : cases) {
        std::string error;
        const auto parsed = parseStoreUrl(c.url, error);
        ASSERT_EQ(parsed.has_value(), c.engine.has_value()) << c.url;
        if (!parsed) {
            EXPECT_NE(error, "") << c.url;
            EXPECT_EQ(error.find("secret"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(parsed->engine, *c.engine) << c.url;
        EXPECT_EQ(parsed->target, c.target) << c.url;
    }
}

TEST(StoreUrl, ASqliteUrlOpensAStoreThatKeepsRuns) {
    ScratchDirectory scratch;
    const std::string path = (scratch.path() / "runs.db").string();
    server::store::NewRun run;
    run.id = "kept";
    server::store::openRunStore("sqlite:" + path, std::nullopt)->addRun(run);
    EXPECT_EQ(server::store::openRunStore(path, std::nullopt)->openRuns(), std::vector<std::string>{"kept"});
    EXPECT_THROW(server::store::openRunStore(path, "a password"), server::store::StoreError);
}

}  // namespace
}  // namespace tsubahaki::testing
