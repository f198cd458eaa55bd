// The server's parts on their own: credentials, rate buckets, the
// verification pool's bounds.
#include <set>

#include "tests/server/BoardsHarness.h"

namespace boards::test {
namespace {

// Calls hashing, name rules, the rate limiter and VerifyPool directly, with no HTTP server in
// between. The limiter tests pass their own time points to Allow, so refills are exact and nothing
// sleeps. The pool tests hand replay text to stub verifiers on worker threads and collect each
// result through a future.
TEST(BoardsCredentials, TokensAreFreshHexAndDigestsCompareWhole) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string t = RandomHex(32);
        ASSERT_EQ(t.size(), 64u);
        ASSERT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(t);
    }
    EXPECT_EQ(seen.size(), 100u);
    // A known vector, so that a wrong algorithm cannot pass as a hash.
    EXPECT_EQ(ToHex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Digest a = Sha256("token"), b = a;
    EXPECT_TRUE(SameDigest(a, b));
    // The first and last of the 32 bytes, so a comparison that skips either end is caught.
    for (size_t i : {size_t{0}, size_t{31}}) {
        b = a;
        b[i] ^= 1;
        EXPECT_FALSE(SameDigest(a, b)) << "byte " << i;
    }
    Digest back{};
    EXPECT_TRUE(FromHex(ToHex(a), &back));
    EXPECT_TRUE(SameDigest(a, back));
    // 63 digits, one short of a digest; the next case has the right length but no hex digits.
    EXPECT_FALSE(FromHex(ToHex(a).substr(1), &back));
    EXPECT_FALSE(FromHex(std::string(64, 'g'), &back));
}

TEST(BoardsCredentials, DisplayNames) {
    for (const char* ok : {"Sam", "Bank Shot Bex", "Rim_Reaper.2-x", "12345678901234567890"})
        EXPECT_EQ(CheckDisplayName(ok), "") << ok;
    // An empty string means accepted. Lengths are tried on both sides of the limits: 3 and 20
    // characters pass, 2 and 21 fail.
    for (const char* bad :
         {"", "Al", "123456789012345678901", " Sam", "Sam ", "Sam  Two", "-Sam", "Sam\n", "a;b'c", "Zo\xc3\xab"})
        EXPECT_NE(CheckDisplayName(bad), "") << bad;
}

TEST(BoardsRateLimiter, BurstThenRefillPerKey) {
    RateLimiter limiter({2, 3, 100});
    const auto t0 = RateLimiter::Clock::now();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", t0));
    EXPECT_FALSE(limiter.Allow("a", t0));
    // At 2 tokens a second an empty bucket needs 1 / 2 = 0.5 s for its next one, so the call 500
    // ms on passes once and then fails.
    EXPECT_NEAR(limiter.RetryAfter("a", t0), 0.5, 1e-6);
    EXPECT_TRUE(limiter.Allow("b", t0)) << "keys have their own buckets";
    EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::milliseconds(500)));
    EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(500)));
    // A long rest refills to the burst, not beyond.
    const auto later = t0 + std::chrono::hours(1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", later));
    EXPECT_FALSE(limiter.Allow("a", later));
}

TEST(BoardsRateLimiter, TheTableStaysBoundedAndQuietKeysMakeRoom) {
    RateLimiter limiter({1, 2, 3});
    const auto t0 = RateLimiter::Clock::now();
    for (const char* k : {"a", "b", "c"}) EXPECT_TRUE(limiter.Allow(k, t0));
    EXPECT_FALSE(limiter.Allow("d", t0)) << "a full table of busy keys refuses a new one";
    // Each key spent 1 of its 2 tokens, and 1 a second refills that well within 5 s. A full bucket
    // holds nothing worth remembering, so its slot can go to "d".
    EXPECT_TRUE(limiter.Allow("d", t0 + std::chrono::seconds(5))) << "refilled keys are dropped";
}

// Picks its behaviour by replay text. An overrun still returns ok once the deadline has passed, so
// the refusal the test sees has to come from the pool.
class ScriptedVerifier final : public ReplayVerifier {
public:
    ReplayCheck Verify(std::string_view replay, const VerifyLimits& limits) const override {
        if (replay == "throw") throw std::runtime_error("boom");
        if (replay == "overrun") {
            while (std::chrono::steady_clock::now() <= limits.deadline) std::this_thread::yield();
        }
        lastLimit = limits.maxSimulatedSeconds;
        return ReplayCheck{true, "", "Main", {{"arcadeScore", 7}}};
    }
    std::string BuildId() const override { return "scripted"; }
    // Verify is const and runs on a pool worker while the test thread reads this, hence mutable
    // and atomic.
    mutable std::atomic<double> lastLimit{0};
};

TEST(BoardsVerifyPool, FaultsOfTheVerifierAndOverrunsAreRefusals) {
    ScriptedVerifier v;
    VerifyPoolSettings s;
    s.workers = 2;
    s.budget = std::chrono::milliseconds(30);
    s.maxSimulatedSeconds = 1234;
    VerifyPool pool(v, s);
    const ReplayCheck fine = pool.Submit("fine")->get();
    EXPECT_TRUE(fine.ok);
    EXPECT_EQ(v.lastLimit.load(), 1234);
    const ReplayCheck thrown = pool.Submit("throw")->get();
    EXPECT_FALSE(thrown.ok);
    EXPECT_NE(thrown.fault.find("boom"), std::string::npos);
    const ReplayCheck late = pool.Submit("overrun")->get();
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.fault, "time budget");
}

TEST(BoardsVerifyPool, TheQueueIsBounded) {
    FakeVerifier v;
    VerifyPoolSettings s;
    s.workers = 1;
    s.queueCapacity = 2;
    VerifyPool pool(v, s);
    std::vector<std::future<ReplayCheck>> taken;
    // Occupies the only worker. The wait below lets this job leave the queue first; otherwise it
    // would take one of the two places counted next.
    taken.push_back(*pool.Submit("slow 300 arcadeScore 1"));
    while (pool.busy() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (int i = 0; i < 2; ++i) {
        auto f = pool.Submit("run arcadeScore 2 x");
        ASSERT_TRUE(f) << i;
        taken.push_back(std::move(*f));
    }
    EXPECT_EQ(pool.queued(), 2);
    EXPECT_FALSE(pool.Submit("run arcadeScore 3 y")) << "a third waiting replay is turned away";
    for (auto& f : taken) EXPECT_TRUE(f.get().ok);
    EXPECT_EQ(pool.peakQueued(), 2);
}

}  // namespace
}  // namespace boards::test
