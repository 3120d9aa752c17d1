#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"
#include "platform/core/Gradient.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/render/ParticleCollisionEvent.h"

class GameObject;

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Cone, Sphere };
enum class ParticleSystemCurveMode { Constant, TwoConstants };
enum class ParticleSystemGradientMode { Color, TwoColors };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
// What happens to the system's object once it has stopped and its last particle is gone.
enum class ParticleSystemStopAction { None, Destroy };

inline const EnumNameTable& ReflectEnum(ParticleSystemSimulationSpace) {
    static const EnumNameTable names{{"Local", 0}, {"World", 1}};
    return names;
}
inline const EnumNameTable& ReflectEnum(ParticleSystemShapeType) {
    static const EnumNameTable names{{"Cone", 0}, {"Sphere", 1}};
    return names;
}
inline const EnumNameTable& ReflectEnum(ParticleSystemCurveMode) {
    static const EnumNameTable names{{"Constant", 0}, {"TwoConstants", 1}};
    return names;
}
inline const EnumNameTable& ReflectEnum(ParticleSystemStopAction) {
    static const EnumNameTable names{{"None", 0}, {"Destroy", 1}};
    return names;
}
inline const EnumNameTable& ReflectEnum(ParticleSystemGradientMode) {
    static const EnumNameTable names{{"Color", 0}, {"TwoColors", 1}};
    return names;
}

// Emits, moves, ages and collides particles; the renderer draws particles() later. It
// simulates after the behaviours' Update on the scaled game clock (ParticleSystemManager)
// and draws its randomness from the game's seeded Random, so a seed replays a run.
//
// States: playing (emitting for `duration`, again and again when looping), stopping (Stop()
// or the end of a one-shot: no emission, the particles live out their lives) and stopped.
// A stopped system holds its particles still: that is how a system written by code with
// SetParticles (splat marks) keeps them. Emit() on a stopped system lets those fly.
class ParticleSystem final : public Behaviour {
public:
    // A constant, or a value drawn between two constants for each particle.
    struct MinMaxCurve {
        ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
        float constant = 0.0f;
        float constantMin = 0.0f;
        float constantMax = 0.0f;

        MinMaxCurve() = default;
        MinMaxCurve(float value) : constant(value) {}
        MinMaxCurve(float min, float max) : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
        float Evaluate() const;
        static void Reflect(ClassBuilder& r);
    };
    // A colour, or one mixed between two colours for each particle.
    struct MinMaxGradient {
        ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
        Color color = Color::white;
        Color colorMin = Color::white;
        Color colorMax = Color::white;

        MinMaxGradient() = default;
        MinMaxGradient(const Color& value) : color(value) {}
        MinMaxGradient(const Color& min, const Color& max) : mode(ParticleSystemGradientMode::TwoColors), colorMin(min), colorMax(max) {}
        Color Evaluate() const;
        static void Reflect(ClassBuilder& r);
    };

    struct MainModule {
        float duration = 5.0f;  // seconds of one emission cycle
        bool loop = true;
        MinMaxCurve startLifetime{5.0f};
        MinMaxCurve startSpeed{5.0f};
        MinMaxCurve startSize{1.0f};
        MinMaxGradient startColor{Color::white};
        float gravityModifier = 0.0f;  // times the physics world's gravity (0, -9.81, 0)
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        bool playOnAwake = true;  // plays whenever the system is enabled
        int maxParticles = 1000;  // emission beyond this is dropped
        // Destroy: a one-shot effect (a burst, confetti) removes its object when it is over.
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
        static void Reflect(ClassBuilder& r);
    };
    struct Burst {
        float time = 0.0f;  // seconds into each cycle
        int count = 30;
        static void Reflect(ClassBuilder& r);
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10.0f};  // particles a second while emitting
        std::vector<Burst> bursts;
        static void Reflect(ClassBuilder& r);
    };
    // Where particles start and which way they fly, in the system's frame: a cone opening
    // along +Z from a disc of `radius`, or a ball of `radius` flying outwards.
    struct ShapeModule {
        bool enabled = true;  // off: from the origin along +Z
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25.0f;  // degrees, cones only
        float radius = 1.0f;
        static void Reflect(ClassBuilder& r);
    };
    // Each particle's step is ray cast against the colliders of the physics world (triggers
    // are passed through). A hit reflects the particle with `bounce`, slows it by `dampen`
    // and takes `lifetimeLoss` of its start lifetime.
    struct CollisionModule {
        bool enabled = false;
        int collidesWith = -1;  // layer mask; -1: every layer
        float dampen = 0.0f;    // fraction of speed lost per hit, 0..1
        float bounce = 1.0f;    // fraction of the speed into the surface sent back out
        float lifetimeLoss = 0.0f;
        // Collision events and OnParticleCollision calls; without it particles only bounce.
        bool sendCollisionMessages = false;
        static void Reflect(ClassBuilder& r);
    };
    // Each particle's colour times `color` evaluated at its age (0 at birth, 1 at its end).
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;
        static void Reflect(ClassBuilder& r);
    };

    // One live particle. Positions and velocities are in the simulation space: world, or the
    // system's own frame for Local.
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        Vector3 rotation3D;  // Euler degrees; the renderer faces flat particles this way
        float startSize = 1.0f;
        Color startColor = Color::white;
        float remainingLifetime = 0.0f;  // dies when it reaches 0 while the system simulates
        float startLifetime = 0.0f;

        // How far it is through its life: 0 at birth, 1 at its end (0 without a lifetime).
        float AgeFraction() const;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    CollisionModule collision;
    ColorOverLifetimeModule colorOverLifetime;

    static void Reflect(ClassBuilder& r);
    void OnEnable() override;
    void OnDisable() override;

    void Play();  // from the start of a cycle; nothing when already playing
    void Stop(ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear();
    void Emit(int count);  // at once, whatever the state (up to maxParticles)

    bool isPlaying() const { return state_ == State::Playing; }
    bool isEmitting() const;
    bool isStopped() const { return state_ == State::Stopped; }
    bool IsAlive() const { return isEmitting() || !particles_.empty(); }
    float time() const { return static_cast<float>(time_); }  // seconds into the current cycle
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // The colour a particle is drawn with: its start colour, over its life when that is on.
    Color ColorOf(const Particle& p) const;

    // The live particles, read-only (the renderer's view).
    const std::vector<Particle>& particles() const { return particles_; }
    // Copies up to `size` particles into `out`; returns how many.
    int GetParticles(Particle* out, int size) const;
    int GetParticles(std::vector<Particle>& out) const;  // resizes out to the count
    // Replaces every particle with the first `size` of these (capped at maxParticles).
    void SetParticles(const Particle* particles, int size);
    void SetParticles(const std::vector<Particle>& particles) { SetParticles(particles.data(), static_cast<int>(particles.size())); }

    // The collisions of the last simulation step with `other`'s colliders, in the order they
    // happened. `out` is cleared first (its storage is reused); returns the count.
    int GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& out) const;

    // One frame of simulation; called by ParticleSystemManager.
    void Simulate(float deltaTime);
    // The objects hit in the last step, each once, in the order of their first hit.
    const std::vector<Ref<GameObject>>& collidedObjects() const { return collided_; }

private:
    enum class State { Stopped, Playing, Stopping };
    struct Hit {
        Ref<GameObject> other;
        ParticleCollisionEvent event;
    };

    void WakeIfStopped();  // tells the manager before the state leaves Stopped
    void EmitOne();
    void EmitDue(double from, double to);
    bool Move(Particle& p, float deltaTime, const Vector3& gravity);
    Vector3 ToWorldPoint(const Vector3& p) const;
    Vector3 ToWorldVector(const Vector3& v) const;
    Vector3 FromWorldPoint(const Vector3& p) const;
    Vector3 FromWorldVector(const Vector3& v) const;

    std::vector<Particle> particles_;
    std::vector<Hit> hits_;
    std::vector<Ref<GameObject>> collided_;
    State state_ = State::Stopped;
    double time_ = 0.0;
    double emitCredit_ = 0.0;  // fractions of a particle owed by the rate
};
