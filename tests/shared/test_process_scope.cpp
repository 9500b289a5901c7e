#include "shared/process_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> events;

// A process-wide object that notes when it is made and destroyed.
template <char Name> struct Noted {
    static Noted &instance()
    {
        return ProcessScope::current().object<Noted>([] { return new Noted; });
    }
    Noted() { events.push_back(std::string("make ") + Name); }
    ~Noted() { events.push_back(std::string("destroy ") + Name); }
};

// Asks for `A` while it is being made, as a state object asks for the service client.
struct NeedsA {
    static NeedsA &instance()
    {
        return ProcessScope::current().object<NeedsA>([] { return new NeedsA; });
    }
    NeedsA()
    {
        Noted<'a'>::instance();
        events.push_back("make needs-a");
    }
    ~NeedsA() { events.push_back("destroy needs-a"); }
};

class ProcessScopeTest : public testing::Test {
protected:
    void SetUp() override { events.clear(); }
};

TEST_F(ProcessScopeTest, ClosesEverythingFirstThenDestroysNewestFirst)
{
    {
        ProcessScope scope;
        scope.atClose([] { events.push_back("close 1"); });
        NeedsA::instance();
        Noted<'b'>::instance();
        scope.atClose([] { events.push_back("close 2"); });
        EXPECT_EQ(&Noted<'b'>::instance(), &Noted<'b'>::instance());
    }
    // The object made inside another's constructor is complete first, so it goes last.
    EXPECT_EQ(events,
        (std::vector<std::string> {
            "make a", "make needs-a", "make b", "close 2", "close 1", "destroy b", "destroy needs-a", "destroy a"}));
}

TEST_F(ProcessScopeTest, AnInnerScopeHasItsOwnObjectsAndHidesTheOuterOnes)
{
    ProcessScope outer;
    Noted<'a'> *outerA = &Noted<'a'>::instance();
    {
        ProcessScope inner;
        EXPECT_NE(&Noted<'a'>::instance(), outerA);
    }
    EXPECT_EQ(&Noted<'a'>::instance(), outerA);
    EXPECT_EQ(events, (std::vector<std::string> {"make a", "make a", "destroy a"}));
}

TEST_F(ProcessScopeTest, AnObjectFirstAskedForWhileTheScopeEndsGoesWithIt)
{
    {
        ProcessScope scope;
        Noted<'a'>::instance();
        scope.atClose([] { Noted<'c'>::instance(); });
    }
    EXPECT_EQ(events, (std::vector<std::string> {"make a", "make c", "destroy c", "destroy a"}));
}

} // namespace
