/*
 * Sets up the home scene once, in Start. It reports the loaded scene to the view manager, then
 * copies the mesh and material of the selected skin and of the medium pillar for the surface in
 * use onto the scene's display renderers. A missing service, skin or renderer skips its own step
 * and leaves the display as authored.
 */
#include "screens/HomeManager.h"

#include "level/IngameManager.h"
#include "level/PillarController.h"
#include "platform/content/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "screens/ViewManager.h"
#include "services/ServicesManager.h"
#include "skins/SkinContainer.h"

void HomeManager::Start() {
    platform::Time::targetFrameRate(60);
    if (ViewManager* views = ViewManager::Instance.get())
        views->OnLoadingSceneDone(platform::SceneManager::GetActiveScene().name());

    const Tolvane::SkinContainer* skins = Tolvane::ServicesManager::Get<Tolvane::SkinContainer>();
    if (skins) {
        const int index = skins->SelectedSkinIndex();
        // An index past the end of the list, as when fewer skins are configured than before, gives
        // no skin instead of reading out of range.
        const SkinController* skin = index < static_cast<int>(skins->skinInforContainers.size())
                                         ? skins->skinInforContainers[index].get()
                                         : nullptr;
        const platform::MeshRenderer* mesh = skin ? skin->GetMeshFilter(0) : nullptr;
        const platform::MeshRenderer* material = skin ? skin->GetMeshRender(0) : nullptr;
        // Mesh and material are copied separately, because the two targets may be different
        // renderers or the same one.
        if (platform::MeshRenderer* r = characterMeshFilter.get(); r && mesh) r->mesh = mesh->mesh;
        if (platform::MeshRenderer* r = characterMeshRender.get(); r && material)
            r->sharedMaterial = material->sharedMaterial;
    }

    const Tolvane::PillarSurfaceType surface = IngameManager::PillarSurfaceType();
    for (const Tolvane::PillarTypeData& data : pillarTypeDatas) {
        if (data.pillarSurfaceType != surface) continue;
        for (const platform::Ref<PillarController>& pillar : data.pillarControls) {
            const PillarController* p = pillar.get();
            // Empty references and other sizes are passed over; the first medium pillar supplies
            // the look.
            if (!p || p->pillarSizeType != Tolvane::PillarSizeType::MEDIUM) continue;
            const platform::MeshRenderer* source = p->meshRenderer.get();
            if (platform::MeshRenderer* r = mediumPillarMeshRender.get(); r && source)
                r->sharedMaterial = source->sharedMaterial;
            if (platform::MeshRenderer* r = mediumPillarMeshFilter.get(); r && source) r->mesh = source->mesh;
            // Leaves only the inner loop. If a later entry has the same surface, its medium pillar
            // overwrites this one.
            break;
        }
    }
}

void HomeManager::Reflect(platform::TypeBuilder<HomeManager>& t) {
    t.Field("characterMeshRender", &HomeManager::characterMeshRender)
        .Field("characterMeshFilter", &HomeManager::characterMeshFilter)
        .Field("mediumPillarMeshRender", &HomeManager::mediumPillarMeshRender)
        .Field("mediumPillarMeshFilter", &HomeManager::mediumPillarMeshFilter)
        .Field("pillarTypeDatas", &HomeManager::pillarTypeDatas);
}

TOLVANE_REGISTER_COMPONENT(HomeManager);
