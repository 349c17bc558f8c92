/*
 * Builds a row of skin copies along z and lets the player slide it past a fixed middle at z = 0.
 * Start places the copies around the selected skin and dresses the pillars; after that Update
 * turns drags into shifts of the whole row, and a release hands over to BeginSnap and its routine.
 * The copies' own positions are the only record of where the row stands, so scale and nearest skin
 * are worked out from them. While isSnaping is set, input is ignored and the routine alone moves
 * the row.
 */
#include "screens/SkinManager.h"

#include <algorithm>
#include <cmath>

#include "level/IngameManager.h"
#include "level/PillarController.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "screens/SkinViewController.h"
#include "screens/ViewManager.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"
#include "skins/SkinContainer.h"

using platform::Vector3;

void SkinManager::Awake() { Instance = this; }

// Clears Instance only while it still points here, so a manager that has since taken the place is
// not wiped out.
void SkinManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void SkinManager::Start() {
    ViewManager* views = ViewManager::Instance.get();
    if (views) views->OnLoadingSceneDone(platform::SceneManager::GetActiveScene().name());

    const Tolvane::SkinContainer* catalogue = Tolvane::ServicesManager::Get<Tolvane::SkinContainer>();
    const int count = catalogue ? static_cast<int>(catalogue->SkinInforContainers().size()) : 0;
    if (count > 0) {
        // A stored index outside the catalogue is pulled to its nearest end: 7 with 5 skins
        // becomes 4.
        currentSkinIndex = std::clamp(catalogue->SelectedSkinIndex(), 0, count - 1);
        for (int i = 0; i < count; ++i) {
            const SkinController* proto = catalogue->SkinInforContainers()[static_cast<size_t>(i)].get();
            SkinController* copy =
                proto ? platform::Instantiate(*proto, Vector3{}, platform::Quaternion::identity()) : nullptr;
            // A null entry is stored too, so that a position in the list stays equal to the
            // catalogue index; the loops over the list therefore check for null.
            listSkinControl.emplace_back(copy);
            if (!copy) continue;
            copy->SetSequenceNumber(i);
            copy->SetLocalScale(Vector3::one());
            // Places the selected copy at 0 and the others by their distance in the catalogue:
            // with index 2 selected and a spacing of 15, copy 0 stands at -30 and copy 3 at 15.
            copy->transform().position(Vector3(0, 0, skinSpace * static_cast<float>(i - currentSkinIndex)));
        }
        currentSkinControl = listSkinControl[static_cast<size_t>(currentSkinIndex)];
        if (SkinController* middle = currentSkinControl.get()) {
            middle->SetLocalScale(Vector3::one() * maxSkinScale);
            middle->RotateThisSkin(skinRotatingSpeed);
        }
    }

    if (platform::MeshRenderer* back = backMediumPillar.get()) back->transform().position(Vector3(0, 0, -skinSpace));
    if (platform::MeshRenderer* forward = forwardMediumPillar.get())
        forward->transform().position(Vector3(0, 0, skinSpace));
    // Gives the three pillars the mesh and material of the first medium pillar listed for the
    // current surface type. Only the look is taken over; the listed pillar itself is not
    // instantiated.
    for (const Tolvane::PillarTypeData& data : pillarTypeDatas) {
        if (data.pillarSurfaceType != IngameManager::PillarSurfaceType()) continue;
        for (const auto& ref : data.pillarControls) {
            const PillarController* pillar = ref.get();
            if (!pillar || pillar->PillarSizeType() != Tolvane::PillarSizeType::MEDIUM) continue;
            const platform::MeshRenderer* look = pillar->meshRenderer.get();
            if (!look) look = pillar->GetComponent<platform::MeshRenderer>();
            if (!look) break;
            for (platform::MeshRenderer* shown :
                 {centerMediumPillar.get(), forwardMediumPillar.get(), backMediumPillar.get()}) {
                if (!shown) continue;
                shown->sharedMaterial = look->sharedMaterial;
                shown->mesh = look->mesh;
            }
            break;
        }
    }

    // The screen is shown before the copies exist; it learns the middle skin only now, so its
    // first press acts on the skin the player sees, not on nothing or on a previous visit's.
    if (::SkinViewController* screen = views ? views->SkinViewController() : nullptr)
        if (SkinController* middle = currentSkinControl.get()) screen->UpdateUI(middle);
}

// Falls off linearly from the middle: with a spacing of 15 and a maximum of 1.2, z = 0 gives 1.2,
// z = 3.75 gives 1.1, and 7.5 or more on either side gives 1. At most one evenly spaced copy is
// enlarged at a time.
float SkinManager::ScaleAt(float z) const {
    const float half = skinSpace * 0.5f;
    const float d = std::fabs(z);
    return d < half ? 1 + (maxSkinScale - 1) * (1 - d / half) : 1;
}

void SkinManager::MoveAll(const Vector3& dir) {
    for (const auto& ref : listSkinControl)
        if (SkinController* s = ref.get()) s->MoveByVector(dir);
}

// Reads the positions as they are now, so it has to follow MoveAll in the same step.
void SkinManager::RescaleAll() {
    for (const auto& ref : listSkinControl)
        if (SkinController* s = ref.get()) s->SetLocalScale(Vector3::one() * ScaleAt(s->transform().position().z));
}

void SkinManager::Update() {
    if (isSnaping) return;
    const platform::Vector2 pointer = platform::Input::mousePosition();
    if (platform::Input::GetMouseButtonDown(0)) {
        firstTouchPos = pointer;
        firstTouchTime = platform::Time::time();
    } else if (platform::Input::GetMouseButton(0)) {
        const float dx = firstTouchPos.x - pointer.x;
        // Time runs from the last reference point, not from the press, so the speed follows the
        // finger's latest movement. A drag below the threshold leaves the reference alone and adds
        // up until it passes.
        const float elapsed = platform::Time::time() - firstTouchTime;
        // No time since the reference point (a paused or zero-length frame): a speed over
        // zero seconds would put the row at infinity, so wait for time to pass.
        if (std::fabs(dx) > swipeThresholdX && elapsed > 0) {
            const float speed = std::fabs(dx) / elapsed;
            const Vector3 direction = dx < 0 ? Vector3::forward() : Vector3::back();
            // Pixels per second become world units for this frame: 20 pixels in 0.02 seconds is
            // 1000 per second, times 0.25 / 10 is 25 units per second, or 0.5 units in a frame of
            // 0.02 seconds.
            MoveAll(direction * (speed / 10 * scrollSpeedFactor * platform::Time::deltaTime()));
            RescaleAll();
            firstTouchPos = pointer;
            firstTouchTime = platform::Time::time();
        }
    }
    if (platform::Input::GetMouseButtonUp(0)) BeginSnap();
}

// Runs on every release, even after a plain tap. The flag goes up before the routine starts, and
// the routine takes it down when the row has settled.
void SkinManager::BeginSnap() {
    if (Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound()) sound->PlayOneSound(sound->tick);
    isSnaping = true;
    SkinController* nearest = nullptr;
    float nearestZ = 0;
    for (const auto& ref : listSkinControl) {
        SkinController* s = ref.get();
        if (!s) continue;
        const float z = s->transform().position().z;
        // Strictly nearer only: on a tie the earlier copy, the lower index, keeps it.
        if (!nearest || std::fabs(z) < std::fabs(nearestZ)) {
            nearest = s;
            nearestZ = z;
        }
    }
    // If the same skin is still nearest, its spin and the screen are left as they are and the row
    // only slides back.
    if (nearest && nearest != currentSkinControl.get()) {
        if (SkinController* old = currentSkinControl.get()) old->ResetRotation(skinResetRotationSpeed);
        currentSkinControl = nearest;
        nearest->RotateThisSkin(skinRotatingSpeed);
        if (const ViewManager* views = ViewManager::Instance.get())
            if (::SkinViewController* screen = views->SkinViewController()) screen->UpdateUI(nearest);
    }
    // Shifting the row by the opposite of the nearest copy's z brings that copy to 0: one at 4
    // needs a shift of -4.
    StartCoroutine(CRSnapAndRotate(-nearestZ));
}

// Covers the distance at a constant speed in about snapingSkinTime: 6 units in 0.3 seconds is 20
// units per second. A distance of 0, as with an empty row, skips the loop and frees the input at
// once.
platform::Routine SkinManager::CRSnapAndRotate(float snapDistance) {
    const float snapDistanceAbs = std::fabs(snapDistance);
    const float snapSpeed = snapDistanceAbs / snapingSkinTime;
    // By the sign alone: a distance of 0 has no direction to divide out.
    const float sign = snapDistance < 0 ? -1.f : 1.f;
    float movedDistance = 0;
    // By speed until the distance is covered, which no fixed duration matches to the float.
    while (std::fabs(movedDistance) < snapDistanceAbs) {
        const float remaining = std::fabs(snapDistanceAbs - std::fabs(movedDistance));
        // The step carries a sign, so it is limited on both sides. Without the limit the last
        // frame would overshoot: with 0.1 left and a step of 0.32, the row moves 0.1.
        const float step = std::clamp(sign * snapSpeed * platform::Time::deltaTime(), -remaining, remaining);
        MoveAll(Vector3(0, 0, step));
        RescaleAll();
        movedDistance += step;
        co_await platform::NextFrame{};
    }
    isSnaping = false;
}

void SkinManager::Reflect(platform::TypeBuilder<SkinManager>& t) {
    t.Field("skinSpace", &SkinManager::skinSpace)
        .Field("maxSkinScale", &SkinManager::maxSkinScale)
        .Field("snapingSkinTime", &SkinManager::snapingSkinTime)
        .Field("skinRotatingSpeed", &SkinManager::skinRotatingSpeed)
        .Field("skinResetRotationSpeed", &SkinManager::skinResetRotationSpeed)
        .Field("swipeThresholdX", &SkinManager::swipeThresholdX)
        .Field("scrollSpeedFactor", &SkinManager::scrollSpeedFactor)
        .Field("centerMediumPillar", &SkinManager::centerMediumPillar)
        .Field("forwardMediumPillar", &SkinManager::forwardMediumPillar)
        .Field("backMediumPillar", &SkinManager::backMediumPillar)
        .Field("pillarTypeDatas", &SkinManager::pillarTypeDatas);
    // Written as "not more than 0" so that NaN fails as well. CRSnapAndRotate divides by
    // snapingSkinTime, and a spacing of 0 would stack the copies on one spot.
    t.Check([](const SkinManager& self, const platform::ContentCheck& c) {
        if (!(self.skinSpace > 0)) c.Fail("skinSpace", "must be more than 0");
        if (!(self.snapingSkinTime > 0)) c.Fail("snapingSkinTime", "must be more than 0");
        if (!(self.skinResetRotationSpeed > 0)) c.Fail("skinResetRotationSpeed", "must be more than 0");
    });
}

TOLVANE_REGISTER_COMPONENT(SkinManager);
