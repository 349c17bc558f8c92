/*
 * Checks the coin wallet alone and then the services registry across scene loads. The wallet tests
 * put a bare coin manager on an object and compare its balance with the settings store, where it
 * lives, while the run's count stays in memory. The registry test builds small scenes that each
 * bring a copy of the services, with probe components writing their callbacks to one shared log.
 * That log shows that the first copy stays alive and later ones go before they wake, so it has to
 * be cleared before the phase whose callbacks are to be judged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/Reflect.h"
#include "platform/store/Prefs.h"
#include "services/ServicesTestKit.h"
#include "skins/SkinContainer.h"

using platform::Prefs;
using Tolvane::CoinManager;
using Tolvane::ServicesManager;

namespace {

// Kept outside the components, so entries outlast the objects that wrote them and an OnDestroy can
// still be read afterwards. It is shared between tests too, so the registry fixture clears it
// first.
std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

// Rides along on objects of the test scenes and logs every callback it gets.
class ServicesCallbackProbe : public platform::Component {
public:
    std::string id;
    void Awake() override { ProbeLog().push_back(id + ".Awake"); }
    void OnEnable() override { ProbeLog().push_back(id + ".OnEnable"); }
    void Start() override { ProbeLog().push_back(id + ".Start"); }
    void OnDisable() override { ProbeLog().push_back(id + ".OnDisable"); }
    void OnDestroy() override { ProbeLog().push_back(id + ".OnDestroy"); }
    // Exposes id to the scene text, which is how each placed probe gets its own name.
    static void Reflect(platform::TypeBuilder<ServicesCallbackProbe>& t) { t.Field("id", &ServicesCallbackProbe::id); }
};
// Lets the scene text below create the probe by its type name.
TOLVANE_REGISTER_COMPONENT(ServicesCallbackProbe);

// Matches the start of an entry, so "copy" finds callbacks of both copy and copyChild, while
// "first.Start" asks for one callback.
bool Logged(const std::string& prefix) {
    return std::any_of(ProbeLog().begin(), ProbeLog().end(),
                       [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

class WalletTest : public servicestest::ServicesFixture {};

TEST_F(WalletTest, BalanceLivesInTheStoreAndDefaultsUntilFirstWrite) {
    CoinManager* wallet = platform::GameObject::Create("Wallet")->AddComponent<CoinManager>();
    wallet->initialCoins = 25;
    EXPECT_EQ(wallet->TotalCoins(), 25);
    EXPECT_FALSE(Prefs::HasKey("TOTALCOINS"));

    // Adding 0 still writes: the default of 25 is read and stored, and from then on the stored
    // value decides.
    wallet->AddTotalCoins(0);
    EXPECT_EQ(Prefs::GetInt("TOTALCOINS", -1), 25);
    wallet->initialCoins = 99;  // the default no longer applies once written
    EXPECT_EQ(wallet->TotalCoins(), 25);

    Prefs::SetInt("TOTALCOINS", 70);  // nothing cached: another writer is seen at once
    EXPECT_EQ(wallet->TotalCoins(), 70);

    struct Step {
        const char* name;
        void (*apply)(CoinManager&);
        int expected;
    };
    // The steps build on each other from the 70 above: 70 + 30 = 100, then 100 - 130 = -30, as
    // removing has no floor at zero.
    const Step steps[] = {
        {"add", [](CoinManager& w) { w.AddTotalCoins(30); }, 100},
        {"remove past zero", [](CoinManager& w) { w.RemoveTotalCoins(130); }, -30},
        {"set", [](CoinManager& w) { w.SetTotalCoins(12); }, 12},
        {"property setter", [](CoinManager& w) { w.TotalCoins(8); }, 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.apply(*wallet);
        EXPECT_EQ(wallet->TotalCoins(), s.expected);
        EXPECT_EQ(Prefs::GetInt("TOTALCOINS", -1), s.expected);
    }
}

TEST_F(WalletTest, RunCountStaysInMemoryAndHasNoLowerBound) {
    CoinManager* wallet = platform::GameObject::Create("Wallet")->AddComponent<CoinManager>();
    EXPECT_EQ(wallet->CollectedCoins(), 0);
    wallet->AddCollectedCoins(3);
    wallet->RemoveCollectedCoins(5);
    EXPECT_EQ(wallet->CollectedCoins(), -2);
    wallet->SetCollectedCoins(9);
    EXPECT_EQ(wallet->CollectedCoins(), 9);
    wallet->ResetCollectedCoins();
    EXPECT_EQ(wallet->CollectedCoins(), 0);
    EXPECT_FALSE(Prefs::HasKey("TOTALCOINS"));
}

class RegistryTest : public servicestest::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        ProbeLog().clear();
        // Static, so the builder, which is called after this function has returned, can use the
        // table without capturing it.
        static const std::map<std::string, std::string> scenes = {
            {"Home", R"({"objects": [
                {"template": "Services", "components": [{"type": "ServicesCallbackProbe", "id": "first"}]},
                {"name": "Neighbour", "components": [{"type": "ServicesCallbackProbe", "id": "homeNeighbour"}]}]})"},
            {"Level", R"({"objects": [
                {"template": "Services", "components": [{"type": "ServicesCallbackProbe", "id": "copy"}],
                 "children": [{"name": "Extra", "components": [{"type": "ServicesCallbackProbe", "id": "copyChild"}]}]},
                {"name": "Neighbour", "components": [{"type": "ServicesCallbackProbe", "id": "levelNeighbour"}]}]})"},
        };
        platform::SceneManager::SetBuilder(
            [](const std::string& name, platform::Scene& into, int&, int, bool& finished, std::string& error) {
                try {
                    // An unknown scene name makes at() throw, which the handler turns into a
                    // failed load with its message.
                    platform::Content::BuildFromText(name, scenes.at(name), into);
                } catch (const std::exception& e) {
                    error = e.what();
                    return false;
                }
                finished = true;
                return true;
            });
    }
};

TEST_F(RegistryTest, FirstRegistrySurvivesLoadsAndLaterCopiesVanishBeforeWaking) {
    std::string error;
    ASSERT_TRUE(platform::SceneManager::LoadNow("Home", error)) << error;
    Frame();
    ServicesManager* live = ServicesManager::Instance.get();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->gameObject().scene(), &platform::SceneManager::PersistentScene());
    ASSERT_NE(live->CoinManager(), nullptr);
    ASSERT_NE(live->SoundManager(), nullptr);
    ASSERT_NE(live->RewardCoinManager(), nullptr);
    ASSERT_NE(live->Service<Tolvane::SkinContainer>(), nullptr);
    EXPECT_TRUE(Logged("first.Start"));
    EXPECT_TRUE(Logged("homeNeighbour.Start"));

    live->CoinManager()->AddTotalCoins(40);
    // This count exists in memory only, so finding 7 after the loads shows that the same manager
    // lived on; the balance of 40 would survive in the store anyway.
    live->CoinManager()->SetCollectedCoins(7);
    live->SoundManager()->ToggleSound();
    // Drops the start-up entries, so that anything logged as first from here on comes from the
    // loads.
    ProbeLog().clear();

    for (const char* scene : {"Level", "Home"}) {
        SCOPED_TRACE(scene);
        platform::SceneManager::LoadScene(scene);
        Frames(2);
        EXPECT_EQ(ServicesManager::Instance.get(), live);
        EXPECT_EQ(platform::SceneManager::GetActiveScene().Find("Services"), nullptr);
        std::vector<platform::GameObject*> roots;
        platform::SceneManager::PersistentScene().RootObjects(roots);
        EXPECT_EQ(std::count_if(roots.begin(), roots.end(), [](auto* o) { return o->name == "Services"; }), 1);
    }
    // Neither the duplicate's services, its extra component nor its children got any callback,
    // not even OnDestroy; the live one was never disturbed; the scenes' own objects woke.
    EXPECT_FALSE(Logged("copy"));
    // Loading Home again brings a second copy whose probe is also called first, so this covers
    // that copy as well as the live one.
    EXPECT_FALSE(Logged("first"));
    EXPECT_TRUE(Logged("levelNeighbour.Start"));
    EXPECT_EQ(live->CoinManager()->TotalCoins(), 40);
    EXPECT_EQ(live->CoinManager()->CollectedCoins(), 7);
    EXPECT_TRUE(live->SoundManager()->IsSoundOff());
    EXPECT_TRUE(live->SoundManager()->soundSource->mute());
}

// Near the ends of int a count stops at the end instead of wrapping around to the other sign.
TEST_F(WalletTest, AdditionsAndRemovalsSaturateAtTheEndsOfInt) {
    CoinManager* wallet = platform::GameObject::Create("Wallet")->AddComponent<CoinManager>();
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        const char* name;
        int start;
        void (CoinManager::*op)(int);
        int amount;
        int expected;
    };
    // Removing kMin means adding 2^31, one more than int can hold, so it must give kMax; negating
    // the amount in int first would overflow. The last row makes sure ordinary sums stay exact:
    // 340 + 12 = 352.
    const Case cases[] = {
        {"add to the top", kMax - 5, &CoinManager::AddTotalCoins, 10, kMax},
        {"add the most there is", kMax, &CoinManager::AddTotalCoins, kMax, kMax},
        {"add a negative to the bottom", kMin + 1, &CoinManager::AddTotalCoins, -10, kMin},
        {"remove past the bottom", kMin + 3, &CoinManager::RemoveTotalCoins, 10, kMin},
        {"remove the least there is", 0, &CoinManager::RemoveTotalCoins, kMin, kMax},
        {"inside the range as before", 340, &CoinManager::AddTotalCoins, 12, 352},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wallet->SetTotalCoins(c.start);
        (wallet->*c.op)(c.amount);
        EXPECT_EQ(wallet->TotalCoins(), c.expected);
    }
    // The run's count the same way.
    const std::pair<void (CoinManager::*)(int), int> run[] = {{&CoinManager::AddCollectedCoins, 1000},
                                                              {&CoinManager::RemoveCollectedCoins, -1000}};
    for (const auto& [op, amount] : run) {
        // Adding 1000 and removing -1000 both go up from kMax - 1 and must stop at kMax.
        wallet->SetCollectedCoins(kMax - 1);
        (wallet->*op)(amount);
        EXPECT_EQ(wallet->CollectedCoins(), kMax);
    }
    wallet->SetCollectedCoins(kMin + 1);
    wallet->RemoveCollectedCoins(2);
    EXPECT_EQ(wallet->CollectedCoins(), kMin);
}

}  // namespace
