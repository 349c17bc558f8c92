/*
 * Simulates particle bursts and trails in fixed arrays, with no allocation per frame. Play fills
 * the front of the particle array at the object's position, and Update ages, moves and repacks the
 * particles so that the live ones stay at the front. A trail is a ring of points from head_, the
 * oldest, over count_ slots; LateUpdate drops expired points first and then may add one.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"

namespace platform {

// A xorshift step; its state must not be zero, or it would stay zero. The low 24 bits fit a float
// exactly, giving 0 to 1 with both ends included.
float ParticleSystem::Next() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0xffffff);
}

void ParticleSystem::Awake() {
    // Mixes the handle index into the seed so that systems with different indices vary. It comes
    // before Play, which draws from this state.
    rng_ ^= HandleIndex() * 2654435761u;
    if (playOnAwake) Play();
}

// Playing again replaces the particles still in flight.
void ParticleSystem::Play() {
    playing_ = true;
    elapsed_ = 0;
    const Vector3 origin = transform().position();
    live_ = burstCount < kMaxParticles ? burstCount : kMaxParticles;
    for (int i = 0; i < live_; ++i) {
        const float a = Next() * 6.2831853f;
        // `up` is the height of a unit direction and `side` its horizontal length: spread 0.5 with
        // a draw of 0.8 gives up 0.6, side 0.8. Drawing the height evenly spreads directions
        // evenly over the cap.
        const float up = 1.f - spread * Next();
        const float side = std::sqrt(std::max(0.f, 1.f - up * up));
        // Speed and size vary from 60% to 100% of the authored value and life from 70% to 100%, so
        // the authored values are upper limits.
        const float speed = startSpeed * (0.6f + 0.4f * Next());
        particles_[static_cast<size_t>(i)] = {origin, Vector3(std::cos(a) * side, up, std::sin(a) * side) * speed, 0,
                                              lifetime() * (0.7f + 0.3f * Next()), startSize * (0.6f + 0.4f * Next())};
    }
}

// Particles in flight are left to run out, since Update goes on while any are live.
void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Update() {
    if (!playing_ && live_ == 0) return;
    const float dt = Time::deltaTime();
    elapsed_ += dt;
    int alive = 0;
    for (int i = 0; i < live_; ++i) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.life) continue;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        // `alive` never passes i, so this overwrites no particle still to be read: if slot 1 of 3
        // dies, slot 2 moves down into it.
        particles_[static_cast<size_t>(alive++)] = p;
    }
    live_ = alive;
    // The longer of the two counts: duration 1 with lifetime 2 plays for 2 seconds.
    if (elapsed_ >= std::max(duration, lifetime())) playing_ = false;
}

void ParticleSystem::OnEnable() { RenderWorld::Add(RenderWorld::particles(), this); }
void ParticleSystem::OnDisable() {
    RenderWorld::Remove(RenderWorld::particles(), this);
    // Dropped here so that enabling again does not show the remains of an old burst.
    live_ = 0;
    playing_ = false;
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("duration", &ParticleSystem::duration)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startLifetimeMultiplier", &ParticleSystem::startLifetimeMultiplier)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("spread", &ParticleSystem::spread)
        .Field("playOnAwake", &ParticleSystem::playOnAwake);
}

void TrailRenderer::Clear() {
    head_ = 0;
    count_ = 0;
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    // Points are in order of birth, so the loop can stop at the first that is young enough.
    while (count_ > 0 && now - point(0).born > time) {
        head_ = (head_ + 1) % kMaxPoints;
        --count_;
    }
    // Checked after the ageing, so a trail that stops emitting still fades out.
    if (!emitting) return;
    const Vector3 p = transform().position();
    if (count_ > 0 && Vector3::Distance(point(count_ - 1).position, p) < minVertexDistance) return;
    // A full ring gives up its oldest point to make room.
    if (count_ == kMaxPoints) {
        head_ = (head_ + 1) % kMaxPoints;
        --count_;
    }
    // With head_ 90 and count_ 10 the new point lands in slot 100 % 96 = 4.
    points_[static_cast<size_t>((head_ + count_) % kMaxPoints)] = {p, now};
    ++count_;
}

void TrailRenderer::OnEnable() { RenderWorld::Add(RenderWorld::trails(), this); }
// Points are kept; once enabled again, LateUpdate drops those older than `time`.
void TrailRenderer::OnDisable() { RenderWorld::Remove(RenderWorld::trails(), this); }

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
    t.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("color", &TrailRenderer::color)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting);
}

TOLVANE_REGISTER_COMPONENT(ParticleSystem);
TOLVANE_REGISTER_COMPONENT(TrailRenderer);

}  // namespace platform
