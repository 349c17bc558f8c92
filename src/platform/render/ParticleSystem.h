#pragma once
#include <array>
#include <cstdint>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace platform {

// A burst of simple particles simulated on the CPU. Its own generator, so visual effects
// never shift the game's random sequence.
class ParticleSystem : public Component {
public:
    static constexpr int kMaxParticles = 64;
    // authored
    float duration = 1;
    float startLifetime = 1;
    float startLifetimeMultiplier = 1;  // scales startLifetime
    float startSpeed = 5;
    float startSize = 0.3f;
    Color startColor = Color::white();
    int burstCount = 20;
    float gravity = 9.81f;
    float spread = 1;  // 0: straight up, 1: a full hemisphere
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    float lifetime() const { return startLifetime * startLifetimeMultiplier; }

    struct Particle {
        Vector3 position, velocity;
        float age, life, size;
    };
    const std::array<Particle, kMaxParticles>& particles() const { return particles_; }
    int liveCount() const { return live_; }

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    float Next();
    std::array<Particle, kMaxParticles> particles_{};
    int live_ = 0;
    float elapsed_ = 0;
    bool playing_ = false;
    uint32_t rng_ = 0x9e3779b9u;
};

// A ribbon along the path its object moved in the last `time` seconds.
class TrailRenderer : public Component {
public:
    static constexpr int kMaxPoints = 96;
    float time = 1;
    float startWidth = 0.25f;
    float endWidth = 0.05f;
    Color color{0.15f, 0.15f, 0.18f, 0.8f};
    float minVertexDistance = 0.15f;
    bool emitting = true;

    void Clear();
    int pointCount() const { return count_; }
    struct Point {
        Vector3 position;
        float born;
    };
    // Oldest first.
    const Point& point(int i) const { return points_[static_cast<size_t>((head_ + i) % kMaxPoints)]; }

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<TrailRenderer>& t);

private:
    std::array<Point, kMaxPoints> points_{};
    int head_ = 0;
    int count_ = 0;
};

}  // namespace platform
