// Messages by method name: sent at once to one component, or broadcast down
// an object's active hierarchy.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// Shared by all listeners and kept between tests, so each test clears it first. Its order is the
// order of delivery.
std::vector<std::string> heard;

class Listener : public Component {
public:
    explicit Listener(std::string tagName) : tag_(std::move(tagName)) {
        RegisterInvoke("Hello", [this] { heard.push_back(tag_); });
    }

private:
    std::string tag_;
};

// Registers no name, so a message sent to it finds nobody to answer.
class Deaf : public Component {};

TEST(Messages, SendCallsAtOnceAndReportsWhetherAnyoneAnswered) {
    World w;
    heard.clear();
    GameObject* g = w.CreateGameObject("g");
    auto* l = g->AddComponent<Listener>("a");
    auto* d = g->AddComponent<Deaf>();
    EXPECT_TRUE(l->SendMessage("Hello"));
    EXPECT_FALSE(l->SendMessage("Goodbye"));
    // The listener on the same object would answer this name, so false shows that SendMessage asks
    // one component and not its siblings.
    EXPECT_FALSE(d->SendMessage("Hello"));
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
}

TEST(Messages, BroadcastReachesEveryComponentBelowButSkipsInactiveObjects) {
    World w;
    heard.clear();
    GameObject* root = w.CreateGameObject("root");
    root->AddComponent<Listener>("root");
    root->AddComponent<Deaf>();
    GameObject* child = w.CreateGameObject("child", root->transform());
    child->AddComponent<Listener>("child");
    GameObject* grandchild = w.CreateGameObject("grandchild", child->transform());
    grandchild->AddComponent<Listener>("grandchild");
    GameObject* off = w.CreateGameObject("off", root->transform());
    off->AddComponent<Listener>("off");
    off->SetActive(false);
    GameObject* outside = w.CreateGameObject("outside");
    outside->AddComponent<Listener>("outside");

    // An object hears the message before those below it, and Deaf does not stop it from going
    // further. The inactive child is skipped, and the object outside the root's hierarchy is never
    // reached.
    root->BroadcastMessage("Hello");
    EXPECT_EQ(heard, (std::vector<std::string>{"root", "child", "grandchild"}));
}

}  // namespace
