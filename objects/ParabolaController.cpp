/*
 * Moves its object along a chain of arcs laid through the active markers under a root object. The
 * markers are sorted by name and cut into overlapping groups of three, and each arc gets a
 * duration from its length and the speed. A flight re-reads the marker positions when it starts;
 * Update then advances a clock and turns it into an arc and a place on it. The chain must be built
 * before a flight can start, and a failed build leaves the object where it is.
 */
#include "objects/ParabolaController.h"

#include <algorithm>
#include <cctype>

#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

namespace {
// Markers nearer than this are one point to a player's eye and to the arithmetic.
constexpr float kCoincide = 0.01f;

// Names as a person sorts them: letters without regard to case first ("b" before "C"),
// then lower case before upper case, then the shorter name.
bool NameLess(const std::string& a, const std::string& b) {
    // Digits compare as characters, not as numbers: "p10" sorts before "p2", since '1' is less
    // than '2'. Numbered markers need leading zeros to keep their route order.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Reached only when the names differ at most in case, so the first differing character
    // decides: "b" comes before "B".
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) != 0;
    return false;
}

void CollectActive(const Transform& parent, std::vector<GameObject*>& out) {
    for (Transform* child : parent.children()) {
        // Skipping an inactive child also skips everything below it, even children that are active
        // themselves.
        if (!child->gameObject()->activeSelf()) continue;
        out.push_back(child->gameObject());
        CollectActive(*child, out);
    }
}

std::string Quoted(const GameObject* go) { return "'" + go->name + "'"; }

// Arc i runs from marker 2i over 2i + 1 to 2i + 2, so a chain needs an odd count of three or more.
std::string CountProblem(size_t markers) {
    if (markers % 2 == 0) return "ParabolaRoot needs odd number of points";
    if (markers < 3) return "ParabolaRoot needs at least three points";
    return {};
}
}  // namespace

// ---- the chain ----

std::vector<GameObject*> ParabolaController::ParabolaFly::Markers(const GameObject& root) {
    std::vector<GameObject*> markers;
    CollectActive(*root.transform(), markers);
    // The name alone sets the route order, whatever the nesting; the stable sort keeps hierarchy
    // order only between equal names.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const GameObject* a, const GameObject* b) { return NameLess(a->name, b->name); });
    return markers;
}

std::string ParabolaController::ParabolaFly::Problem(const std::vector<GameObject*>& markers) {
    if (std::string problem = CountProblem(markers.size()); !problem.empty()) return problem;
    // Steps by two because neighbouring arcs share a marker: five markers give the groups 0-1-2
    // and 2-3-4.
    for (size_t i = 0; i + 2 < markers.size(); i += 2) {
        const GameObject* ends[3] = {markers[i], markers[i + 1], markers[i + 2]};
        for (int p = 0; p < 3; ++p)
            for (int q = p + 1; q < 3; ++q)
                if (Vector3::Distance(ends[p]->transform()->position(), ends[q]->transform()->position()) < kCoincide)
                    return "markers " + Quoted(ends[p]) + " and " + Quoted(ends[q]) + " coincide";
        const Parabola3D arc(ends[0]->transform()->position(), ends[1]->transform()->position(),
                             ends[2]->transform()->position());
        // Coincident markers are already ruled out, so a straight arc without tooClose means the
        // middle marker's foot falls on an end of the chord. A tooClose arc is accepted, as it can
        // run along its two straight lines.
        if (arc.IsStraightLines() && !arc.tooClose)
            return "marker " + Quoted(ends[1]) + " stands straight over " + Quoted(ends[0]) + " or " + Quoted(ends[2]) +
                   ": no arc passes through them";
    }
    return {};
}

std::unique_ptr<ParabolaController::ParabolaFly> ParabolaController::ParabolaFly::Build(const GameObject& root,
                                                                                        std::string& error) {
    const std::vector<GameObject*> markers = Markers(root);
    // Only the count stops a build. It guarantees at least one arc, which the time lookups rely on
    // when they index the lists.
    error = CountProblem(markers.size());
    if (!error.empty()) return nullptr;
    auto fly = std::make_unique<ParabolaFly>();
    for (GameObject* m : markers) fly->Points.emplace_back(m);
    const size_t arcs = (markers.size() - 1) / 2;
    fly->parabolas.resize(arcs);
    fly->partDuration.assign(arcs, 0.0f);
    // Fills the arcs and durations in place, so both lists must have their size by now. Speed 1 is
    // a first value until a caller refreshes with its own.
    fly->Refresh(1.0f);
    return fly;
}

void ParabolaController::ParabolaFly::Refresh(float speed) {
    // A zero or negative speed would give infinite or negative durations, so it counts as 1.
    if (speed <= 0.0f) speed = 1.0f;
    completeDuration = 0.0f;
    for (size_t i = 0; i < parabolas.size(); ++i) {
        // A marker destroyed since the chain was built leaves its arc as it was.
        const GameObject* a = Points[2 * i].get();
        const GameObject* b = Points[2 * i + 1].get();
        const GameObject* c = Points[2 * i + 2].get();
        if (a && b && c) parabolas[i].Set(a->transform()->position(), b->transform()->position(), c->transform()->position());
        // Length is the sum of the two straight marker distances, so speed is measured against
        // that: a length of 10 at speed 4 takes 2.5 seconds.
        partDuration[i] = parabolas[i].Length() / speed;
        completeDuration += partDuration[i];
    }
}

int ParabolaController::ParabolaFly::ArcAt(float time) const {
    int i = 0;
    const int last = static_cast<int>(parabolas.size()) - 1;
    // A time exactly on a border still belongs to the earlier arc. With durations 2 and 3, time 2
    // gives arc 0 and 2.5 gives arc 1; times past the end stay on the last arc.
    while (i < last && time > partDuration[static_cast<size_t>(i)]) {
        time -= partDuration[static_cast<size_t>(i)];
        ++i;
    }
    return i;
}

Vector3 ParabolaController::ParabolaFly::GetPositionAtTime(float time) const {
    const int i = ArcAt(time);
    // Takes off the arcs already passed, leaving the time within this one: with durations 2 and 3,
    // time 2.5 leaves 0.5, a share of one sixth.
    for (int k = 0; k < i; ++k) time -= partDuration[static_cast<size_t>(k)];
    const Parabola3D& arc = parabolas[static_cast<size_t>(i)];
    const float duration = partDuration[static_cast<size_t>(i)];
    // A zero-length arc has no inside: before it is its start, after it its end.
    const float share = duration > 0.0f ? std::clamp(time / duration, 0.0f, 1.0f) : (time > 0.0f ? 1.0f : 0.0f);
    return arc.GetPositionAtLength(share * arc.Length());
}

// ---- the component ----

void ParabolaController::Reflect(ClassBuilder& r) {
    r.Field("Speed", &ParabolaController::Speed);
    r.Field("ParabolaRoot", &ParabolaController::ParabolaRoot);
    r.Field("Autostart", &ParabolaController::Autostart);
    r.Method("FollowParabola", &ParabolaController::FollowParabola);
    r.Method("StopFollow", &ParabolaController::StopFollow);
    r.Check(&ParabolaController::CheckContent);
}

void ParabolaController::CheckContent(const ParabolaController& self, ContentCheck& check) {
    // Without a root here, whoever uses the path sets it at run time (the police car does).
    if (!self.ParabolaRoot) return;
    std::string problem = ParabolaFly::Problem(ParabolaFly::Markers(*self.ParabolaRoot));
    if (!problem.empty()) check.Fail("ParabolaRoot", Quoted(self.ParabolaRoot.get()) + ": " + problem);
}

void ParabolaController::BuildChain() {
    // Set before the outcome is known, so a failed build is not tried and logged again by Start or
    // RefreshTransforms. ParabolaRoot must therefore be set before the first of them runs.
    m_chainBuilt = true;
    parabolaFly.reset();
    if (!ParabolaRoot) {
        Debug::LogError("ParabolaController on '" + gameObject()->name + "' has no ParabolaRoot");
        return;
    }
    std::string error;
    parabolaFly = ParabolaFly::Build(*ParabolaRoot, error);
    if (!parabolaFly) Debug::LogError(error + " (ParabolaController on '" + gameObject()->name + "')");
}

void ParabolaController::Start() {
    // RefreshTransforms may have built the chain before Start; that chain and its speed are then
    // kept.
    if (!m_chainBuilt) BuildChain();
    if (Autostart) FollowParabola();
}

void ParabolaController::RefreshTransforms(float speed) {
    if (!m_chainBuilt) BuildChain();
    if (parabolaFly) parabolaFly->Refresh(speed);
}

Vector3 ParabolaController::GetPositionAtTime(float time) const {
    // Without a chain the answer is the object's own position, so a caller that applies it moves
    // nothing.
    return parabolaFly ? parabolaFly->GetPositionAtTime(time) : transform()->position();
}

std::vector<Ref<GameObject>> ParabolaController::getPoints() const {
    return parabolaFly ? parabolaFly->Points : std::vector<Ref<GameObject>>{};
}

void ParabolaController::FollowParabola() {
    if (!parabolaFly) return;
    // Markers may have moved since the last refresh, so each flight lays its arcs anew with the
    // current Speed.
    RefreshTransforms(Speed);
    animationTime = 0.0f;
    transform()->SetPosition(GetPositionAtTime(0.0f));
    Animation = true;
}

// Puts the clock past the end; the next Update then clears Animation without moving the object,
// which stays where it was stopped.
void ParabolaController::StopFollow() { animationTime = std::numeric_limits<float>::max(); }

void ParabolaController::Update() {
    // Cleared first, so the flag holds only for the one Update in which the flight passes into
    // another arc.
    nextParbola = false;
    if (!Animation || !parabolaFly) return;
    const float duration = parabolaFly->completeDuration;
    if (animationTime < duration) {
        const int before = parabolaFly->ArcAt(animationTime);
        animationTime += Time::deltaTime();
        // A step that overshoots the end is clamped to the last marker, and the following Update
        // clears Animation.
        transform()->SetPosition(GetPositionAtTime(animationTime));
        nextParbola = parabolaFly->ArcAt(animationTime) != before;
    } else if (animationTime > duration) {
        Animation = false;
        animationTime = std::numeric_limits<float>::max();
    }
}
