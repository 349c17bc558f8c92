#include "platform/physics/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "platform/base/Check.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/PhysicsEntry.h"

namespace platform {

namespace {

// Frames longer than this are cut into equal substeps; shorter ones are stepped whole.
constexpr float kMaxSubstep = 1.0f / 30;
// Coins pop up from a zero scale; Bullet cannot take a zero-sized shape.
constexpr float kMinExtent = 1e-4f;
// Hulls are rounded outwards by their margin; small, so a car rests close to its mesh.
constexpr float kHullMargin = 0.01f;
// Sweep and prune with a fixed pool of handles: enabling a pooled coin again costs no allocation.
// Objects beyond the bounds still collide, only the broadphase gets coarse there.
constexpr unsigned kMaxObjects = 4096;
constexpr float kWorldHalfExtent = 100000;
constexpr int kPairPool = 512;

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 Pf(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion Pf(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

Vector3 AbsAtLeast(const Vector3& v, float lo) {
    return {std::max(std::fabs(v.x), lo), std::max(std::fabs(v.y), lo), std::max(std::fabs(v.z), lo)};
}

btTransform ShapePose(const Vector3& position, const Quaternion& rotation, const Vector3& offset) {
    btTransform t;
    t.setOrigin(Bt(position + rotation * offset));
    t.setRotation(Bt(rotation));
    return t;
}

btVector3 LinearFactor(RigidbodyConstraints c) {
    return {HasAll(c, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
            HasAll(c, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
            HasAll(c, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f};
}

btVector3 AngularFactor(RigidbodyConstraints c) {
    return {HasAll(c, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
            HasAll(c, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
            HasAll(c, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f};
}

// A box sized directly, with its margin kept inside the size, so that tiny boxes and boxes that
// change size every frame (a coin scaling up) stay exact without being rebuilt.
class SizedBox : public btBoxShape {
public:
    SizedBox() : btBoxShape(btVector3(0.5f, 0.5f, 0.5f)) {}
    void SetHalfExtents(const btVector3& half) {
        const btScalar margin = std::min<btScalar>(CONVEX_DISTANCE_MARGIN, half[half.minAxis()] * 0.1f);
        // Past btBoxShape's own setMargin on purpose: it reworks the inner size from the old margin,
        // and the inner size is set just below.
        btConvexInternalShape::setMargin(margin);  // NOLINT(bugprone-parent-virtual-call)
        m_implicitShapeDimensions = half - btVector3(margin, margin, margin);
    }
};

PhysicsEntry* Of(const btCollisionObject* o) { return static_cast<PhysicsEntry*>(o->getUserPointer()); }

// The collider a contact of this entry belongs to (a body's is its lender).
PhysicsEntry* ColliderEntry(PhysicsEntry* e) { return e->kind == PhysicsEntry::Kind::Collider ? e : e->lender; }

// Something on the object would hear a trigger entry. Asked when the broadphase meets a new
// pair, not per step: a course's pillars and roads never listen, and their pairs with each
// other and with the car were most of a step's narrow phase.
bool Hears(const GameObject& go) {
    for (const auto& c : go.components())
        if (!c->Type() || c->Type()->hearsTriggers) return true;
    return false;
}

// Decides which pairs Bullet looks at (see the header).
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsEntry* a = Of(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysicsEntry* b = Of(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (a->owner == b->owner) return false;
        if (Physics::GetIgnoreLayerCollision(a->layer, b->layer)) return false;
        if (a->trigger || b->trigger) return Hears(*a->owner) || Hears(*b->owner);
        return a->dynamic || b->dynamic;
    }
};

struct Pair {
    uint64_t key;  // the two collider ids, lower first: sorting by it fixes the delivery order
    PhysicsEntry* a;
    PhysicsEntry* b;
};

struct Entering {
    Ref<Collider> first;  // the trigger (the lower id when both are)
    Ref<Collider> second;
    uint32_t firstId;
    uint32_t secondId;
};

enum ShapeChange { kUnchanged = 0, kResized = 1, kReplaced = 2 };

}  // namespace

struct BulletWorld::Impl {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter filter;

    std::vector<std::unique_ptr<PhysicsEntry>> entries;  // every entry alive
    std::vector<PhysicsEntry*> registered;               // enabled ones, in the order they were enabled
    std::vector<PhysicsEntry*> scratch;
    std::vector<Pair> current;   // trigger pairs overlapping in this step
    std::vector<Pair> previous;  // ... in the previous one, sorted by key
    std::vector<Entering> entering;
    // Hulls made so far, by mesh and version: the car comes back with every scene load, and its
    // hull takes longer to find than a level's worth of steps. The points are the hull's own,
    // in its order, so a hull made from them is the same shape.
    struct Hull {
        MeshPtr mesh;
        uint64_t version;
        std::vector<btVector3> points;
    };
    std::vector<Hull> hulls;
    uint32_t nextId = 0;
    bool delivering = false;
    bool closing = false;

    Impl() {
        entries.reserve(512);
        registered.reserve(512);
        scratch.reserve(16);
        current.reserve(256);
        previous.reserve(256);
        entering.reserve(64);
        CreateWorld();
    }
    ~Impl() { DestroyWorld(); }

    void CreateWorld() {
        btDefaultCollisionConstructionInfo info;
        // The pools hold every pair the course has at once with room to spare; a bigger pool
        // only costs start-up time (Bullet clears it), and past it Bullet falls back to the heap.
        info.m_defaultMaxPersistentManifoldPoolSize = kPairPool;
        info.m_defaultMaxCollisionAlgorithmPoolSize = kPairPool;
        config = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        const btVector3 extent(kWorldHalfExtent, kWorldHalfExtent, kWorldHalfExtent);
        // No ray casts here, so no ray-cast tree beside the sweep (it would allocate per object).
        broadphase = std::make_unique<bt32BitAxisSweep3>(-extent, extent, kMaxObjects, nullptr, true);
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world =
            std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }

    void DestroyWorld() {
        world.reset();
        solver.reset();
        broadphase.reset();
        dispatcher.reset();
        config.reset();
    }

    // An empty world starts again as a new one would, so that a run does not depend on what ran
    // before: with no object left there are no pairs or manifolds, and the sweep hands out its
    // handles (the pairs' ids and order) from the first again. Kept rather than rebuilt: a new
    // world costs more than a whole level's steps.
    void Fresh() {
        broadphase->resetPool(dispatcher.get());
        solver->reset();
        nextId = 0;
        current.clear();
        previous.clear();
    }

    const Hull* KnownHull(const Mesh& mesh) const {
        for (const Hull& h : hulls)
            if (h.mesh.get() == &mesh && h.version == mesh.version()) return &h;
        return nullptr;
    }

    void Remember(const MeshPtr& mesh, const btConvexHullShape& hull) {
        constexpr size_t kKept = 8;  // skins; the oldest goes first
        if (hulls.size() == kKept) hulls.erase(hulls.begin());
        const btVector3* p = hull.getUnscaledPoints();
        hulls.push_back({mesh, mesh->version(), std::vector<btVector3>(p, p + hull.getNumPoints())});
    }

    static PhysicsEntry*& Slot(Collider& c) { return c.handle_.entry; }
    static PhysicsEntry*& Slot(Rigidbody& b) { return b.handle_.entry; }

    PhysicsEntry* NewEntry(PhysicsEntry::Kind kind, GameObject& owner) {
        entries.push_back(std::make_unique<PhysicsEntry>());
        PhysicsEntry* e = entries.back().get();
        e->kind = kind;
        e->owner = &owner;
        if (kind == PhysicsEntry::Kind::Collider) {
            e->object = std::make_unique<btCollisionObject>();
        } else {
            e->shape = std::make_unique<btEmptyShape>();
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, e->shape.get(), btVector3(1, 1, 1) / 6);
            e->object = std::make_unique<btRigidBody>(info);
        }
        e->object->setUserPointer(e);
        return e;
    }

    void FreeEntry(PhysicsEntry* e) {
        auto it = std::find_if(entries.begin(), entries.end(), [e](const auto& p) { return p.get() == e; });
        if (it != entries.end()) entries.erase(it);
    }

    void Enlist(PhysicsEntry* e) {
        e->id = ++nextId;
        registered.push_back(e);
    }

    // Ids are never reused while the world lives, so a collider that comes back (a pooled coin)
    // is a new party to every pair: its next overlap is a new entry.
    void Delist(PhysicsEntry* e) {
        e->id = 0;
        registered.erase(std::find(registered.begin(), registered.end(), e));
    }

    void FreshIfEmpty() {
        if (registered.empty() && !delivering && !closing) Fresh();
    }

    void TakeOut(PhysicsEntry* e) {
        if (!e->inWorld) return;
        if (e->kind == PhysicsEntry::Kind::Body)
            world->removeRigidBody(static_cast<btRigidBody*>(e->object.get()));
        else
            world->removeCollisionObject(e->object.get());
        e->inWorld = false;
    }

    // Nothing may use the shape of `e` while it is rebuilt.
    void Detach(PhysicsEntry* e) {
        TakeOut(e);
        for (PhysicsEntry* b : registered)
            if (b->kind == PhysicsEntry::Kind::Body && b->lender == e) {
                TakeOut(b);
                b->object->setCollisionShape(b->shape.get());
                b->lender = nullptr;
            }
    }

    static void ApplyMove(Rigidbody& body, Transform& t) {
        if (body.hasMovePosition_) t.position(body.movePosition_);
        if (body.hasMoveRotation_) t.rotation(body.moveRotation_);
        body.hasMovePosition_ = body.hasMoveRotation_ = false;
    }

    void SetMass(PhysicsEntry* e) {
        auto* rb = static_cast<btRigidBody*>(e->object.get());
        const float m = std::max(e->body->mass, 1e-6f);
        btVector3 inertia(1, 1, 1);
        const btCollisionShape* shape = rb->getCollisionShape();
        if (e->lender && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
            shape->calculateLocalInertia(m, inertia);
        else
            inertia *= m / 6;  // a unit cube's, for a body that touches nothing
        rb->setMassProps(m, inertia);
        e->builtMass = e->body->mass;
        e->inertiaDirty = false;
    }

    void PoseCollider(PhysicsEntry* e, bool force) {
        const Transform& t = e->owner->transform();
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        if (!force && e->posed && p == e->position && q == e->rotation) return;
        e->object->setWorldTransform(ShapePose(p, q, e->offset));
        e->position = p;
        e->rotation = q;
        e->posed = true;
    }

    void PutIn(PhysicsEntry* e) {
        TOLVANE_CHECK(world->getNumCollisionObjects() < static_cast<int>(kMaxObjects),
                      "more colliders and bodies than the physics world holds (4096)");
        btCollisionObject* o = e->object.get();
        o->forceActivationState(DISABLE_DEACTIVATION);
        if (e->kind == PhysicsEntry::Kind::Collider) {
            o->setCollisionShape(e->shape.get());
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o->setCollisionFlags(flags);
            PoseCollider(e, true);
            world->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            e->inWorld = true;
            return;
        }
        auto* rb = static_cast<btRigidBody*>(o);
        Rigidbody& body = *e->body;
        Transform& t = e->owner->transform();
        rb->setCollisionShape(e->lender ? e->lender->shape.get() : e->shape.get());
        if (e->dynamic) {
            SetMass(e);
            rb->setCollisionFlags(rb->getCollisionFlags() &
                                  ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        } else {
            rb->setMassProps(0, btVector3(0, 0, 0));
            rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
            e->builtMass = -1;
        }
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        ApplyMove(body, t);
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        const btTransform pose = ShapePose(p, q, e->lender ? e->lender->offset : Vector3::zero());
        rb->setWorldTransform(pose);
        rb->setInterpolationWorldTransform(pose);
        e->position = p;
        e->rotation = q;
        e->posed = true;
        const btVector3 v = e->dynamic ? Bt(body.velocity_) : btVector3(0, 0, 0);
        const btVector3 w = e->dynamic ? Bt(body.angularVelocity_) : btVector3(0, 0, 0);
        rb->setLinearVelocity(v);
        rb->setAngularVelocity(w);
        rb->setInterpolationLinearVelocity(v);
        rb->setInterpolationAngularVelocity(w);
        rb->clearForces();
        rb->updateInertiaTensor();
        world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        e->inWorld = true;
    }

    // Takes the object's entries out of the world and puts back what its components ask for now:
    // the body (if enabled) with the first enabled solid collider as its shape, and every other
    // enabled collider on its own. Runs when something about the object changed, never per frame.
    void Resolve(GameObject& go) {
        scratch.clear();
        PhysicsEntry* bodyEntry = nullptr;
        PhysicsEntry* lender = nullptr;
        for (const auto& c : go.components()) {
            if (auto* col = dynamic_cast<Collider*>(c.get())) {
                PhysicsEntry* e = Slot(*col);
                if (!e) continue;
                scratch.push_back(e);
                if (e->id && !col->isTrigger && !lender) lender = e;
            } else if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) {
                if (!bodyEntry && Slot(*rb)) bodyEntry = Slot(*rb);
            }
        }
        for (PhysicsEntry* e : scratch) TakeOut(e);
        if (bodyEntry) TakeOut(bodyEntry);
        const bool hasBody = bodyEntry && bodyEntry->id;
        if (!hasBody) lender = nullptr;
        const int layer = Physics::Layer(go.layer);
        for (PhysicsEntry* e : scratch) {
            e->layer = layer;
            e->trigger = e->collider->isTrigger;
            e->dynamic = false;
        }
        if (bodyEntry) {
            if (bodyEntry->lender != lender) bodyEntry->inertiaDirty = true;
            bodyEntry->lender = lender;
            bodyEntry->layer = layer;
            bodyEntry->trigger = false;
            bodyEntry->dynamic = !bodyEntry->body->isKinematic_;
            if (hasBody) PutIn(bodyEntry);
        }
        for (PhysicsEntry* e : scratch)
            if (e->id && e != lender) PutIn(e);
    }

    // Brings the Bullet shape of a collider entry up to its component's fields and its object's
    // scale. Rebuilding (a new kind or mesh) allocates; resizing does not.
    int RefreshShape(PhysicsEntry* e) {
        const ColliderShape s = e->collider->Describe();
        const Vector3 scale = e->owner->transform().lossyScale();
        const bool sameKind = e->built && e->builtKind == s.kind;
        const bool scaled = !sameKind || scale != e->builtScale;
        int change = kUnchanged;
        switch (s.kind) {
            case ColliderShape::Kind::Box: {
                if (!sameKind) {
                    Detach(e);
                    e->shape = std::make_unique<SizedBox>();
                    change = kReplaced;
                }
                if (change == kReplaced || scaled || s.size != e->builtSize) {
                    const Vector3 half = AbsAtLeast(Vector3::Scale(s.size, scale) * 0.5f, kMinExtent);
                    static_cast<SizedBox*>(e->shape.get())->SetHalfExtents(Bt(half));
                    e->builtSize = s.size;
                    change |= kResized;
                }
                break;
            }
            case ColliderShape::Kind::Sphere: {
                if (!sameKind) {
                    Detach(e);
                    e->shape = std::make_unique<btSphereShape>(0.5f);
                    change = kReplaced;
                }
                if (change == kReplaced || scaled || s.radius != e->builtRadius) {
                    const Vector3 a = AbsAtLeast(scale, 0);
                    const float r = std::max(std::fabs(s.radius) * std::max({a.x, a.y, a.z}), kMinExtent);
                    static_cast<btSphereShape*>(e->shape.get())->setUnscaledRadius(r);
                    e->builtRadius = s.radius;
                    change |= kResized;
                }
                break;
            }
            case ColliderShape::Kind::ConvexMesh: {
                const bool hasMesh = s.mesh && !s.mesh->vertices.empty();
                if (!sameKind || s.mesh != e->builtMesh || (s.mesh && s.mesh->version() != e->builtMeshVersion)) {
                    Detach(e);
                    if (hasMesh) {
                        auto hull = std::make_unique<btConvexHullShape>();
                        const Hull* known = KnownHull(*s.mesh);
                        if (known) {
                            for (const btVector3& p : known->points) hull->addPoint(p, false);
                        } else {
                            for (const Mesh::Vertex& v : s.mesh->vertices) hull->addPoint(Bt(v.position), false);
                        }
                        hull->setMargin(kHullMargin);
                        if (!known) {
                            hull->optimizeConvexHull();
                            Remember(s.mesh, *hull);
                        }
                        hull->recalcLocalAabb();
                        e->shape = std::move(hull);
                    } else {
                        e->shape = std::make_unique<btEmptyShape>();
                    }
                    e->builtMesh = s.mesh;
                    e->builtMeshVersion = s.mesh ? s.mesh->version() : 0;
                    change = kReplaced;
                }
                if (hasMesh && (change == kReplaced || scaled)) {
                    e->shape->setLocalScaling(Bt(AbsAtLeast(scale, kMinExtent)));
                    change |= kResized;
                }
                break;
            }
        }
        e->builtKind = s.kind;
        e->built = true;
        e->builtScale = scale;
        const Vector3 offset = Vector3::Scale(s.center, scale);
        if (offset != e->offset) {
            e->offset = offset;
            e->posed = false;
            change |= kResized;
        }
        return change;
    }

    void PrepareBody(PhysicsEntry* e, const btVector3& gravity) {
        auto* rb = static_cast<btRigidBody*>(e->object.get());
        Rigidbody& body = *e->body;
        Transform& t = e->owner->transform();
        ApplyMove(body, t);
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        const bool moved = !e->posed || p != e->position || q != e->rotation;
        const Vector3 offset = e->lender ? e->lender->offset : Vector3::zero();
        if (!e->dynamic) {
            // Only the target pose: Bullet derives the sweep velocity that pushes dynamic bodies.
            if (moved) rb->setWorldTransform(ShapePose(p, q, offset));
            e->position = p;
            e->rotation = q;
            e->posed = true;
            return;
        }
        if (moved) {  // set by code since the last step: a teleport
            const btTransform pose = ShapePose(p, q, offset);
            rb->setWorldTransform(pose);
            rb->setInterpolationWorldTransform(pose);
            e->position = p;
            e->rotation = q;
            e->posed = true;
        }
        if (e->inertiaDirty || body.mass != e->builtMass) SetMass(e);
        rb->setGravity(body.useGravity ? gravity : btVector3(0, 0, 0));
        rb->setDamping(body.drag, body.angularDrag);  // Bullet clamps both to [0, 1]
        const btVector3 lin = LinearFactor(body.constraints);
        const btVector3 ang = AngularFactor(body.constraints);
        rb->setLinearFactor(lin);
        rb->setAngularFactor(ang);
        rb->setLinearVelocity(Bt(body.velocity_) * lin);
        rb->setAngularVelocity(Bt(body.angularVelocity_) * ang);
        rb->updateInertiaTensor();
        if (body.torqueImpulse_ != Vector3::zero()) rb->applyTorqueImpulse(Bt(body.torqueImpulse_));
    }

    void Prepare() {
        Settle();
        const btVector3 gravity = Bt(Physics::gravity());
        for (PhysicsEntry* e : registered) {
            if (!e->inWorld) continue;
            if (e->kind == PhysicsEntry::Kind::Collider)
                PoseCollider(e, false);
            else
                PrepareBody(e, gravity);
        }
    }

    void Settle() {
        if (delivering) return;
        // Settings changed since the objects were added (a body gone kinematic, a new layer).
        for (size_t i = 0; i < registered.size(); ++i) {
            PhysicsEntry* e = registered[i];
            bool changed = e->layer != Physics::Layer(e->owner->layer);
            if (e->kind == PhysicsEntry::Kind::Collider)
                changed = changed || e->trigger != e->collider->isTrigger;
            else
                changed = changed || e->dynamic == e->body->isKinematic_;
            if (changed) Resolve(*e->owner);
        }
        for (size_t i = 0; i < registered.size(); ++i) {
            PhysicsEntry* e = registered[i];
            if (e->kind != PhysicsEntry::Kind::Collider) continue;
            const int change = RefreshShape(e);
            if (change & kReplaced) {
                Resolve(*e->owner);
            } else if (change & kResized) {
                for (PhysicsEntry* b : registered)
                    if (b->kind == PhysicsEntry::Kind::Body && b->lender == e) {
                        b->inertiaDirty = true;
                        b->posed = false;
                    }
            }
        }
    }

    // Forces last one frame: Bullet clears them after every substep, so they go in before each.
    void ApplyForces() {
        for (PhysicsEntry* e : registered) {
            if (e->kind != PhysicsEntry::Kind::Body || !e->inWorld || !e->dynamic) continue;
            auto* rb = static_cast<btRigidBody*>(e->object.get());
            if (e->body->force_ != Vector3::zero()) rb->applyCentralForce(Bt(e->body->force_));
            if (e->body->torque_ != Vector3::zero()) rb->applyTorque(Bt(e->body->torque_));
        }
    }

    void WriteBack() {
        for (PhysicsEntry* e : registered) {
            if (e->kind != PhysicsEntry::Kind::Body) continue;
            Rigidbody& body = *e->body;
            body.force_ = body.torque_ = body.torqueImpulse_ = Vector3::zero();
            if (!e->inWorld || !e->dynamic) continue;
            auto* rb = static_cast<btRigidBody*>(e->object.get());
            const btTransform& pose = rb->getWorldTransform();
            const Quaternion q = Pf(pose.getRotation());
            const Vector3 offset = e->lender ? e->lender->offset : Vector3::zero();
            Transform& t = e->owner->transform();
            t.rotation(q);
            t.position(Pf(pose.getOrigin()) - q * offset);
            e->position = t.position();
            e->rotation = t.rotation();
            e->posed = true;
            body.velocity_ = Pf(rb->getLinearVelocity());
            body.angularVelocity_ = Pf(rb->getAngularVelocity());
        }
    }

    // Trigger pairs that overlap after this substep (touching counts, a near miss does not).
    void Gather() {
        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            PhysicsEntry* a = Of(m->getBody0());
            PhysicsEntry* b = Of(m->getBody1());
            if (!a->trigger && !b->trigger) continue;
            bool touching = false;
            for (int k = 0; k < m->getNumContacts() && !touching; ++k)
                touching = m->getContactPoint(k).getDistance() <= 0;
            if (!touching) continue;
            PhysicsEntry* ca = ColliderEntry(a);
            PhysicsEntry* cb = ColliderEntry(b);
            if (!ca || !cb) continue;
            const uint64_t lo = std::min(ca->id, cb->id), hi = std::max(ca->id, cb->id);
            current.push_back({(lo << 32) | hi, ca, cb});
        }
    }

    void FindEntries() {
        auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
        std::sort(current.begin(), current.end(), byKey);
        current.erase(
            std::unique(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
            current.end());
        entering.clear();
        for (const Pair& p : current) {
            if (std::binary_search(previous.begin(), previous.end(), p, byKey)) continue;
            const bool aFirst = p.a->trigger && (!p.b->trigger || p.a->id < p.b->id);
            PhysicsEntry* first = aFirst ? p.a : p.b;
            PhysicsEntry* second = aFirst ? p.b : p.a;
            entering.push_back({first->collider, second->collider, first->id, second->id});
        }
        previous.swap(current);
        current.clear();
    }

    // The collider behind `ref` if it is still the one that entered: not destroyed, not switched
    // off (which takes its id) and not switched off and on again (which gives it a new one).
    static Collider* Live(const Ref<Collider>& ref, uint32_t id) {
        Collider* c = ref.get();
        if (!c) return nullptr;
        const PhysicsEntry* e = Slot(*c);
        return e && e->id == id ? c : nullptr;
    }

    static void DeliverTo(const Ref<Collider>& target, uint32_t targetId, const Ref<Collider>& other,
                          uint32_t otherId) {
        Collider* self = Live(target, targetId);
        if (!self) return;
        GameObject& go = self->gameObject();
        const size_t n = go.components().size();  // components added by a handler wait for the next entry
        for (size_t i = 1; i < n && i < go.components().size(); ++i) {
            Collider* o = Live(other, otherId);
            if (!o || !Live(target, targetId)) return;
            Component* c = go.components()[i].get();
            if (!c->IsDestroyed()) c->OnTriggerEnter(*o);
        }
    }

    void Deliver() {
        delivering = true;
        for (const Entering& en : entering) {
            DeliverTo(en.first, en.firstId, en.second, en.secondId);
            DeliverTo(en.second, en.secondId, en.first, en.firstId);
        }
        entering.clear();
        delivering = false;
        FreshIfEmpty();
    }

    void Step(float dt) {
        if (!(dt > 0) || registered.empty() || delivering) return;
        Prepare();
        const int substeps = std::max(1, static_cast<int>(std::ceil(dt / kMaxSubstep - 1e-3f)));
        const float h = dt / static_cast<float>(substeps);
        current.clear();
        for (int i = 0; i < substeps; ++i) {
            ApplyForces();
            world->stepSimulation(h, 0);
            Gather();
        }
        WriteBack();
        FindEntries();
        Deliver();
    }
};

BulletWorld& BulletWorld::Get() { return Physics::current().world_; }

BulletWorld::BulletWorld() : impl_(std::make_unique<Impl>()) {}
BulletWorld::~BulletWorld() = default;

void BulletWorld::Closing() { impl_->closing = true; }

void BulletWorld::Register(Collider& collider) {
    Impl& s = *impl_;
    PhysicsEntry*& slot = Impl::Slot(collider);
    if (!slot) {
        slot = s.NewEntry(PhysicsEntry::Kind::Collider, collider.gameObject());
        slot->collider = &collider;
    }
    PhysicsEntry* e = slot;
    if (e->id) return;
    s.Enlist(e);
    s.RefreshShape(e);
    s.Resolve(*e->owner);
    Physics::Install();
}

void BulletWorld::Unregister(Collider& collider) {
    Impl& s = *impl_;
    PhysicsEntry* e = Impl::Slot(collider);
    if (!e || !e->id) return;
    s.Delist(e);
    s.Resolve(*e->owner);
    s.FreshIfEmpty();
}

void BulletWorld::Release(Collider& collider) {
    Impl& s = *impl_;
    PhysicsEntry*& slot = Impl::Slot(collider);
    PhysicsEntry* e = slot;
    if (!e) return;
    if (e->id) s.Delist(e);
    s.Detach(e);
    // A body left without its shape goes back in with the next step's settings check.
    for (PhysicsEntry* b : s.registered)
        if (b->kind == PhysicsEntry::Kind::Body && !b->inWorld) b->layer = -1;
    s.FreeEntry(e);
    slot = nullptr;
    s.FreshIfEmpty();
}

void BulletWorld::Register(Rigidbody& body) {
    Impl& s = *impl_;
    PhysicsEntry*& slot = Impl::Slot(body);
    if (!slot) {
        slot = s.NewEntry(PhysicsEntry::Kind::Body, body.gameObject());
        slot->body = &body;
    }
    PhysicsEntry* e = slot;
    if (e->id) return;
    s.Enlist(e);
    s.Resolve(*e->owner);
    Physics::Install();
}

void BulletWorld::Unregister(Rigidbody& body) {
    Impl& s = *impl_;
    PhysicsEntry* e = Impl::Slot(body);
    if (!e || !e->id) return;
    s.Delist(e);
    s.Resolve(*e->owner);
    s.FreshIfEmpty();
}

void BulletWorld::Release(Rigidbody& body) {
    Impl& s = *impl_;
    PhysicsEntry*& slot = Impl::Slot(body);
    PhysicsEntry* e = slot;
    if (!e) return;
    if (e->id) s.Delist(e);
    s.TakeOut(e);
    s.FreeEntry(e);
    slot = nullptr;
    s.FreshIfEmpty();
}

void BulletWorld::Step(float dt) { impl_->Step(dt); }
void BulletWorld::Settle() { impl_->Settle(); }

void BulletWorld::LayersChanged() {
    for (PhysicsEntry* e : impl_->registered) e->layer = -1;
}

void BulletWorld::HearingChanged(GameObject& go) {
    for (PhysicsEntry* e : impl_->registered)
        if (e->owner == &go) e->layer = -1;
}

std::size_t BulletWorld::PairCount() const {
    return static_cast<std::size_t>(impl_->broadphase->getOverlappingPairCache()->getNumOverlappingPairs());
}

std::size_t BulletWorld::ObjectCount() const {
    return static_cast<std::size_t>(impl_->world->getNumCollisionObjects());
}

}  // namespace platform
