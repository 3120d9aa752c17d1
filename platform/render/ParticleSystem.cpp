/*
 * Emits, moves and collides particles on the CPU. Enabling registers the system with the
 * ParticleSystemManager; Play, Emit and Stop switch it between Stopped, Playing and Stopping,
 * where Stopping means that living particles move on but no timed emission happens. Each Simulate
 * step drops the last step's hits, moves the particles, emits what fell due, and then checks
 * whether the system is finished. Positions and velocities are kept in the simulation space, and
 * are converted to world space and back only for collisions.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/ParticleSystemManager.h"

namespace {

const Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};
// A particle that hit a surface rests this far off it, so its next step starts outside.
constexpr float kSkin = 1e-3f;
// A cycle shorter than this would spin the emission loop.
constexpr double kMinDuration = 0.05;

// The physics world's gravity when there is one; particles fall without physics too.
Vector3 WorldGravity() {
    const PhysicsWorld* world = Engine::Current().GetSubsystem<PhysicsWorld>();
    return world ? world->gravity() : kDefaultGravity;
}

}  // namespace

float ParticleSystem::MinMaxCurve::Evaluate() const {
    // Drawn anew on each call, so every particle gets its own value.
    return mode == ParticleSystemCurveMode::TwoConstants ? Random::Range(constantMin, constantMax) : constant;
}

Color ParticleSystem::MinMaxGradient::Evaluate() const {
    // One random number blends all channels, so the result lies on the line between the two
    // colours.
    return mode == ParticleSystemGradientMode::TwoColors ? Color::Lerp(colorMin, colorMax, Random::value()) : color;
}

void ParticleSystem::MinMaxCurve::Reflect(ClassBuilder& r) {
    r.Field("mode", &MinMaxCurve::mode).Field("constant", &MinMaxCurve::constant)
        .Field("constantMin", &MinMaxCurve::constantMin).Field("constantMax", &MinMaxCurve::constantMax);
}

void ParticleSystem::MinMaxGradient::Reflect(ClassBuilder& r) {
    r.Field("mode", &MinMaxGradient::mode).Field("color", &MinMaxGradient::color)
        .Field("colorMin", &MinMaxGradient::colorMin).Field("colorMax", &MinMaxGradient::colorMax);
}

void ParticleSystem::MainModule::Reflect(ClassBuilder& r) {
    r.Field("duration", &MainModule::duration).Field("loop", &MainModule::loop)
        .Field("startLifetime", &MainModule::startLifetime).Field("startSpeed", &MainModule::startSpeed)
        .Field("startSize", &MainModule::startSize).Field("startColor", &MainModule::startColor)
        .Field("gravityModifier", &MainModule::gravityModifier).Field("simulationSpace", &MainModule::simulationSpace)
        .Field("playOnAwake", &MainModule::playOnAwake).Field("maxParticles", &MainModule::maxParticles)
        .Field("stopAction", &MainModule::stopAction);
}

void ParticleSystem::Burst::Reflect(ClassBuilder& r) { r.Field("time", &Burst::time).Field("count", &Burst::count); }

void ParticleSystem::EmissionModule::Reflect(ClassBuilder& r) {
    r.Field("enabled", &EmissionModule::enabled).Field("rateOverTime", &EmissionModule::rateOverTime).Field("bursts", &EmissionModule::bursts);
}

void ParticleSystem::ShapeModule::Reflect(ClassBuilder& r) {
    r.Field("enabled", &ShapeModule::enabled).Field("shapeType", &ShapeModule::shapeType)
        .Field("angle", &ShapeModule::angle).Field("radius", &ShapeModule::radius);
}

void ParticleSystem::CollisionModule::Reflect(ClassBuilder& r) {
    r.Field("enabled", &CollisionModule::enabled).Field("collidesWith", &CollisionModule::collidesWith)
        .Field("dampen", &CollisionModule::dampen).Field("bounce", &CollisionModule::bounce)
        .Field("lifetimeLoss", &CollisionModule::lifetimeLoss).Field("sendCollisionMessages", &CollisionModule::sendCollisionMessages);
}

void ParticleSystem::ColorOverLifetimeModule::Reflect(ClassBuilder& r) {
    r.Field("enabled", &ColorOverLifetimeModule::enabled).Field("color", &ColorOverLifetimeModule::color);
}

// Only the settings are reflected; the living particles, the state and the clock are not.
void ParticleSystem::Reflect(ClassBuilder& r) {
    r.Field("main", &ParticleSystem::main).Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape).Field("collision", &ParticleSystem::collision)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
}

float ParticleSystem::Particle::AgeFraction() const {
    // Written as a negated test so that NaN also ends here, together with zero, before the
    // division.
    if (!(startLifetime > 0.0f)) return 0.0f;
    // A particle born with 4 seconds that has 1 left gives 0.75.
    return Mathf::Clamp01(1.0f - remainingLifetime / startLifetime);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return colorOverLifetime.enabled ? p.startColor * colorOverLifetime.color.Evaluate(p.AgeFraction()) : p.startColor;
}

void ParticleSystem::OnEnable() {
    if (auto* manager = Engine::Current().GetSubsystem<ParticleSystemManager>()) {
        manager->Add(this);
    } else {
        // Static, so the error is logged once per process, not once per system.
        static bool told = false;
        if (!std::exchange(told, true))
            Debug::LogError("ParticleSystem: the engine has no ParticleSystemManager, so no particle moves; add one at start");
    }
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (auto* manager = Engine::Current().GetSubsystem<ParticleSystemManager>()) manager->Remove(this);
    // A switched-off effect is gone, as in the reference engine; still particles written by
    // code stay for when it comes back.
    if (state_ != State::Stopped) Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
}

// Must run before the caller leaves Stopped, because in any other state it returns at once. Play
// and Emit both keep this order.
void ParticleSystem::WakeIfStopped() {
    if (state_ != State::Stopped) return;
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* manager = e->GetSubsystem<ParticleSystemManager>()) manager->Wake(this);
}

void ParticleSystem::Play() {
    // Playing again does not restart a running system. From Stopping it resumes with the clock at
    // zero and keeps the particles still alive.
    if (state_ == State::Playing) return;
    WakeIfStopped();
    state_ = State::Playing;
    time_ = 0.0;
    emitCredit_ = 0.0;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior stopBehavior) {
    if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
    // With particles left, the system goes to Stopping and Simulate ends it when the last one
    // dies. An already stopped system stays stopped, even if it holds particles.
    if (state_ != State::Stopped) state_ = particles_.empty() ? State::Stopped : State::Stopping;
    time_ = 0.0;
}

void ParticleSystem::Clear() {
    particles_.clear();
    // A playing system goes on emitting after a clear; a stopping one has nothing left to wait
    // for.
    if (state_ == State::Stopping) state_ = State::Stopped;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
    if (!particles_.empty()) WakeIfStopped();
    // Stopping, not Playing: the particles made by hand move and die, but the rate and the bursts
    // stay off.
    if (state_ == State::Stopped && !particles_.empty()) state_ = State::Stopping;
}

bool ParticleSystem::isEmitting() const {
    // Uses the same minimum duration as Simulate, so both agree on when a one-shot has run out.
    return state_ == State::Playing && (main.loop || time_ < std::max(kMinDuration, static_cast<double>(main.duration)));
}

int ParticleSystem::GetParticles(Particle* out, int size) const {
    const int n = std::min(size, particleCount());
    if (n > 0) std::copy_n(particles_.begin(), n, out);
    return std::max(n, 0);
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return particleCount();
}

void ParticleSystem::SetParticles(const Particle* particles, int size) {
    // With maxParticles at 20, a size of 50 keeps the first 20, and a negative size clears the
    // list. The state is left alone, so in a stopped system these particles stand still.
    const int n = std::clamp(size, 0, std::max(main.maxParticles, 0));
    particles_.assign(particles, particles + n);
}

int ParticleSystem::GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& out) const {
    // The result covers only the latest Simulate call, which clears the hits at its start.
    out.clear();
    for (const Hit& h : hits_)
        if (h.other == other) out.push_back(h.event);
    return static_cast<int>(out.size());
}

Vector3 ParticleSystem::ToWorldPoint(const Vector3& p) const {
    return main.simulationSpace == ParticleSystemSimulationSpace::World ? p : transform()->TransformPoint(p);
}
Vector3 ParticleSystem::ToWorldVector(const Vector3& v) const {
    return main.simulationSpace == ParticleSystemSimulationSpace::World ? v : transform()->TransformVector(v);
}
Vector3 ParticleSystem::FromWorldPoint(const Vector3& p) const {
    return main.simulationSpace == ParticleSystemSimulationSpace::World ? p : transform()->InverseTransformPoint(p);
}
Vector3 ParticleSystem::FromWorldVector(const Vector3& v) const {
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) return v;
    // The transform's position maps to the local origin, so the point at offset v from it maps to
    // the local form of v.
    return transform()->InverseTransformPoint(transform()->position() + v);
}

void ParticleSystem::EmitOne() {
    // At the limit new particles are dropped; none of the living ones makes room.
    if (particleCount() >= main.maxParticles) return;
    Particle p;
    p.startLifetime = p.remainingLifetime = std::max(0.0f, main.startLifetime.Evaluate());
    const float speed = main.startSpeed.Evaluate();
    p.startSize = main.startSize.Evaluate();
    p.startColor = main.startColor.Evaluate();
    Vector3 position;
    Vector3 direction = Vector3::forward;
    if (shape.enabled && shape.shapeType == ParticleSystemShapeType::Cone) {
        // One sample sets both the place and the lean, so particles at the centre fly straight and
        // those at the rim lean most. At 45 degrees the spread is 1, and a rim sample (1, 0) heads
        // along (1, 0, 1). The clamp keeps the tangent away from its jump at 90.
        const Vector2 disc = Random::insideUnitCircle();
        const float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
        position = Vector3(disc.x * shape.radius, disc.y * shape.radius, 0.0f);
        direction = Vector3(disc.x * spread, disc.y * spread, 1.0f).normalized();
    } else if (shape.enabled) {
        const Vector3 ball = Random::insideUnitSphere();
        position = ball * shape.radius;
        // A sample almost at the centre has no usable direction and keeps forward.
        if (ball.sqrMagnitude() > 1e-12f) direction = ball.normalized();
    }
    // World-space particles are placed once, at birth, and no longer follow the transform; local
    // ones are stored untransformed and do.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform()->TransformPoint(position);
        p.velocity = transform()->TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::EmitDue(double from, double to) {
    if (!emission.enabled || to <= from) return;
    // The span includes from but not to, so a burst on the border of two steps fires once, and one
    // at time 0 fires in the first step.
    for (const Burst& b : emission.bursts)
        if (static_cast<double>(b.time) >= from && static_cast<double>(b.time) < to)
            for (int i = 0; i < b.count; ++i) EmitOne();
    // Fractions carry over between steps. At 10 a second and steps of 0.016, each adds 0.16; the
    // seventh reaches 1.12, emits one particle and keeps 0.12.
    emitCredit_ += std::max(0.0, static_cast<double>(emission.rateOverTime.Evaluate())) * (to - from);
    const double whole = std::floor(emitCredit_);
    emitCredit_ -= whole;
    for (int i = 0; i < static_cast<int>(whole); ++i) EmitOne();
}

// Returns false when the particle's life is over, and Simulate then drops it.
bool ParticleSystem::Move(Particle& p, float deltaTime, const Vector3& gravity) {
    p.remainingLifetime -= deltaTime;
    if (p.remainingLifetime <= 0.0f) return false;
    // Velocity is updated before position, so this step already moves with the new speed.
    p.velocity += gravity * deltaTime;
    const Vector3 next = p.position + p.velocity * deltaTime;
    if (!collision.enabled) {
        p.position = next;
        return true;
    }
    const Vector3 from = ToWorldPoint(p.position);
    const Vector3 step = ToWorldPoint(next) - from;
    const float length = step.magnitude();
    RaycastHit hit;
    // A step of almost no length is taken without a ray, which also avoids dividing by zero.
    if (length <= 1e-7f ||
        !Physics::Raycast(from, step / length, hit, length, collision.collidesWith, QueryTriggerInteraction::Ignore)) {
        p.position = next;
        return true;
    }
    const Vector3 arriving = ToWorldVector(p.velocity);
    // Splits off the part of the velocity that goes into the surface. Arriving at (2, -4, 0) on a
    // floor with bounce 0.5 and dampen 0.25, into is (0, -4, 0), what slides on is (2, 0, 0), the
    // rebound adds (0, 2, 0), and the result is (1.5, 1.5, 0).
    const Vector3 into = hit.normal * Vector3::Dot(arriving, hit.normal);
    const Vector3 leaving = (arriving - into - into * collision.bounce) * (1.0f - Mathf::Clamp01(collision.dampen));
    // The rest of the step after the hit is not travelled; the particle goes on from here next
    // time.
    p.position = FromWorldPoint(hit.point + hit.normal * kSkin);
    p.velocity = FromWorldVector(leaving);
    // The loss is a share of the starting lifetime: 0.25 of 4 seconds takes 1 second. The hit
    // below is recorded even if this ends the particle.
    p.remainingLifetime -= collision.lifetimeLoss * p.startLifetime;
    if (collision.sendCollisionMessages && hit.collider) {
        Ref<GameObject> other(hit.collider->gameObject());
        hits_.push_back({other, {hit.point, hit.normal, arriving, Ref<Collider>(hit.collider)}});
        // hits_ keeps every hit, while collided_ lists each object once however many particles
        // struck it.
        if (std::find(collided_.begin(), collided_.end(), other) == collided_.end()) collided_.push_back(other);
    }
    return p.remainingLifetime > 0.0f;
}

void ParticleSystem::Simulate(float deltaTime) {
    // Cleared before the early return, so a stopped system does not go on showing old collisions.
    hits_.clear();
    collided_.clear();
    if (state_ == State::Stopped || deltaTime <= 0.0f) return;
    const Vector3 gravity = main.gravityModifier == 0.0f ? Vector3::zero : FromWorldVector(WorldGravity() * main.gravityModifier);
    // Survivors are packed towards the front in their old order. kept never passes i, so no
    // particle is overwritten before it is read.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        if (Move(p, deltaTime, gravity)) particles_[kept++] = p;
    }
    particles_.resize(kept);

    // Emission comes after the movement, so a new particle spends its first frame where it was
    // born.
    if (state_ == State::Playing) {
        const double duration = std::max(kMinDuration, static_cast<double>(main.duration));
        double from = time_;
        double to = time_ + deltaTime;
        if (main.loop) {
            // Each pass finishes one cycle, so a long step loses no bursts. With duration 1, time
            // 0.9 and a step of 0.3, it emits for 0.9 to 1, then for 0 to 0.2, and the clock ends
            // at 0.2.
            for (; to >= duration; to -= duration, from = 0.0) EmitDue(from, duration);
            EmitDue(from, to);
            time_ = to;
        } else {
            EmitDue(from, std::min(to, duration));
            // Holding the clock at the duration is what makes isEmitting turn false for a
            // one-shot.
            time_ = std::min(to, duration);
        }
    }
    // A one-shot stays playing until its last particle is gone.
    if (particles_.empty() && (state_ == State::Stopping || (state_ == State::Playing && !isEmitting()))) {
        state_ = State::Stopped;
        // Reached only when a step finds the system finished. A Stop that leaves no particles sets
        // Stopped itself, and the stop action does not run.
        if (main.stopAction == ParticleSystemStopAction::Destroy) Object::Destroy(gameObject());
    }
}
