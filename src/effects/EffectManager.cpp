/*
 * Lends out coin bursts and fading squares from pools, so that play need not clone for each
 * effect. Being inactive is what marks a pooled object as free: a request takes the first free
 * one, or clones a template and adds the copy to the pool. A burst is activated here and switched
 * off by a coroutine after its lifetime, while a square is handed out inactive for the caller to
 * start. The prefill methods do the cloning ahead of time.
 */
#include "effects/EffectManager.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/math/Quaternion.h"

using platform::GameObject;
using platform::ParticleSystem;
using platform::Quaternion;
using platform::Ref;
using platform::Vector3;

namespace {
// Room for the bursts and squares alive at once, so the pools do not reallocate in play.
constexpr size_t kPoolReserve = 16;
}  // namespace

void EffectManager::Awake() {
    // The older manager goes with its whole object, not just this component. The test against this
    // keeps a manager from destroying itself.
    if (EffectManager* previous = Instance.get(); previous && previous != this)
        platform::Destroy(&previous->gameObject());
    Instance = this;
    listCoinShowParticle.reserve(kPoolReserve);
    listCoinCollectParticle.reserve(kPoolReserve);
    listFadingSquareControl.reserve(kPoolReserve);
}

void EffectManager::OnDestroy() {
    // A newer manager may have taken Instance already, and the end of the old one must not clear
    // it.
    if (Instance.get() == this) Instance = nullptr;
}

// The result stays free until the caller activates it, so a second request for the same size
// before that gets the same square again.
FadingSquareController* EffectManager::GetFadingSquareControl(Tolvane::FadingSquareSizeType fadingSquareSizeType) {
    for (const Ref<FadingSquareController>& ref : listFadingSquareControl) {
        FadingSquareController* square = ref.get();
        if (square && !square->gameObject().activeInHierarchy() && square->fadingSquareSizeType == fadingSquareSizeType)
            return square;
    }
    for (const Ref<FadingSquareController>& ref : fadingSquareControllers) {
        const FadingSquareController* prefab = ref.get();
        // The first template of the size is the one used; later ones of the same size are passed
        // over.
        if (!prefab || prefab->fadingSquareSizeType != fadingSquareSizeType) continue;
        FadingSquareController* copy = platform::Instantiate(*prefab, Vector3::zero(), Quaternion::identity());
        // Switched off before it joins the pool, since an active copy would count as in use.
        copy->gameObject().SetActive(false);
        listFadingSquareControl.push_back(copy);
        return copy;
    }
    return nullptr;
}

void EffectManager::PrefillBursts(int maxCoinsOnOneRoad) {
    const GameObject* prefab = coinCollectEffectPrefab.get();
    // A burst lives longer than the car takes from one coin to the next.
    const size_t count = static_cast<size_t>(std::max(maxCoinsOnOneRoad, 0)) + 1;
    // Counts the bursts already pooled, so a repeated call adds only what is short.
    while (prefab && listCoinCollectParticle.size() < count) {
        GameObject* copy = platform::Instantiate(*prefab, Vector3::zero(), Quaternion::identity());
        copy->SetActive(false);
        ParticleSystem* par = copy->GetComponent<ParticleSystem>();
        // Without a particle system nothing joins the pool, so its size would never reach the
        // count and the loop would not end.
        if (!par) return;
        listCoinCollectParticle.push_back(par);
    }
}

void EffectManager::PrefillSquares(Tolvane::FadingSquareSizeType size) {
    // Busy squares count as well as free ones, for the aim is two in total of this size.
    int have = 0;
    for (const Ref<FadingSquareController>& ref : listFadingSquareControl)
        if (const FadingSquareController* s = ref.get(); s && s->fadingSquareSizeType == size) ++have;
    for (const Ref<FadingSquareController>& ref : fadingSquareControllers) {
        const FadingSquareController* prefab = ref.get();
        if (!prefab || prefab->fadingSquareSizeType != size) continue;
        // Goes on from the number found: with one square pooled already, one copy is made; with
        // two or more, none.
        for (; have < 2; ++have) {
            FadingSquareController* copy = platform::Instantiate(*prefab, Vector3::zero(), Quaternion::identity());
            copy->gameObject().SetActive(false);
            // It fades its own copy of its material; made now rather than at its first fade.
            if (platform::MeshRenderer* r = copy->meshRenderer.get()) r->material();
            listFadingSquareControl.push_back(copy);
        }
        return;
    }
}

// Shared by both kinds of burst, which differ only in template and pool. With no free burst and no
// template it does nothing.
void EffectManager::PlayBurst(const GameObject* prefab, std::vector<Ref<ParticleSystem>>& pool,
                              const Vector3& position) {
    ParticleSystem* par = nullptr;
    for (const Ref<ParticleSystem>& ref : pool) {
        ParticleSystem* p = ref.get();
        if (p && !p->gameObject().activeInHierarchy()) {
            par = p;
            break;
        }
    }
    if (!par) {
        if (!prefab) return;
        GameObject* copy = platform::Instantiate(*prefab, Vector3::zero(), Quaternion::identity());
        par = copy->GetComponent<ParticleSystem>();
        if (!par) return;
        pool.push_back(par);
    }
    // From here until CRPlayParticle switches it off, the burst is taken, so another burst in the
    // same frame finds a different one.
    par->gameObject().SetActive(true);
    par->transform().position(position);
    StartCoroutine(CRPlayParticle(par));
}

void EffectManager::CreateCoinCollectEffect(const Vector3& position) {
    PlayBurst(coinCollectEffectPrefab.get(), listCoinCollectParticle, position);
}

void EffectManager::CreateCoinShowEffect(const Vector3& position) {
    PlayBurst(coinShowEffectPrefab.get(), listCoinShowParticle, position);
}

// The engine's start lifetime times its multiplier is the life of one particle, which is what
// the burst waits before it goes back to its pool.
platform::Routine EffectManager::CRPlayParticle(Ref<ParticleSystem> par) {
    ParticleSystem* p = par.get();
    if (!p) co_return;
    p->Play();
    co_await platform::WaitSeconds{p->lifetime()};
    // Looked up afresh, because the burst may have been destroyed during the wait and the pointer
    // from before it could dangle.
    if (ParticleSystem* again = par.get()) again->gameObject().SetActive(false);
}

void EffectManager::Reflect(platform::TypeBuilder<EffectManager>& t) {
    t.Field("coinShowEffectPrefab", &EffectManager::coinShowEffectPrefab)
        .Field("coinCollectEffectPrefab", &EffectManager::coinCollectEffectPrefab)
        .Field("fadingSquareControllers", &EffectManager::fadingSquareControllers);
    // A burst template may be left unset, as PlayBurst copes without one. One that is set must
    // carry a particle system, since the pools hold that component and not the object.
    t.Check([](const EffectManager& self, const platform::ContentCheck& c) {
        for (auto [name, prefab] : {std::pair{"coinShowEffectPrefab", self.coinShowEffectPrefab.get()},
                                    std::pair{"coinCollectEffectPrefab", self.coinCollectEffectPrefab.get()}})
            if (prefab && !prefab->GetComponent<ParticleSystem>())
                c.Fail(name, "the burst template needs a particle system on its root");
        for (size_t i = 0; i < self.fadingSquareControllers.size(); ++i)
            if (!self.fadingSquareControllers[i])
                c.Fail("fadingSquareControllers[" + std::to_string(i) + "]", "missing");
    });
}

TOLVANE_REGISTER_COMPONENT(EffectManager);
