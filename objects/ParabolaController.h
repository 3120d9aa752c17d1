#pragma once
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "objects/Parabola3D.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

// A flight path of parabolic arcs through the markers below ParabolaRoot, sampled by time.
// Other components ask it for positions (GetPositionAtTime); in its own follow mode it moves
// its object along the path.
class ParabolaController : public Behaviour {
public:
    // The chain of arcs: arc i runs from marker 2i over 2i + 1 to 2i + 2.
    class ParabolaFly {
    public:
        // Null, with the reason in `error`, unless the markers below root are odd in number
        // and at least three.
        static std::unique_ptr<ParabolaFly> Build(const GameObject& root, std::string& error);
        // The markers of a path: every active object below root (root itself not), by name.
        static std::vector<GameObject*> Markers(const GameObject& root);
        // Why markers at these places make no path ("" when they do): an even count, fewer
        // than three, or points of an arc that coincide or stand straight over one another.
        static std::string Problem(const std::vector<GameObject*>& markers);

        // Re-lays the arcs through the markers' current positions; speed <= 0 counts as 1.
        void Refresh(float speed);
        // The arc a time falls on: a time equal to an arc's end still belongs to it.
        int ArcAt(float time) const;
        Vector3 GetPositionAtTime(float time) const;

        std::vector<Ref<GameObject>> Points;
        std::vector<Parabola3D> parabolas;
        std::vector<float> partDuration;
        float completeDuration = 0.0f;
    };

    static void Reflect(ClassBuilder& r);

    void Start() override;
    void Update() override;

    // Rebuilds the arcs from the markers' current positions. Asked before the component's
    // first frame (its object was shown a moment ago), it builds the chain first.
    void RefreshTransforms(float speed);
    // Times before the start give the first marker, after the end the last; the object's own
    // position while there is no chain.
    Vector3 GetPositionAtTime(float time) const;
    float GetDuration() const { return parabolaFly ? parabolaFly->completeDuration : 0.0f; }
    std::vector<Ref<GameObject>> getPoints() const;
    void FollowParabola();
    void StopFollow();
    bool HasChain() const { return parabolaFly != nullptr; }

    float Speed = 1.0f;                 // path distance per second of the follow mode
    Ref<GameObject> ParabolaRoot;       // editor: its descendants are the markers
    bool Autostart = false;             // editor: follow the path from the first frame
    bool Animation = false;             // the follow mode runs
    bool nextParbola = false;           // the follow mode entered a new arc this frame
    float animationTime = std::numeric_limits<float>::max();
    std::unique_ptr<ParabolaFly> parabolaFly;

private:
    static void CheckContent(const ParabolaController& self, ContentCheck& check);
    void BuildChain();

    bool m_chainBuilt = false;  // built, or tried and reported
};
