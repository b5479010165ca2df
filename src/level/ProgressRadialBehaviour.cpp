/*
 * Reads the route progress from the Player's WaypointProgressTracker each frame and moves a fill
 * image and an optional percentage text towards it at a limited speed. The same progress value is
 * added to a running total in the store when nextlap or endoftime becomes active.
 */
#include "level/ProgressRadialBehaviour.h"

#include <algorithm>
#include <cmath>

#include "level/WaypointProgressTracker.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "progress/keys.h"

namespace game {

namespace key = progress::key;

void ProgressRadialBehaviour::onStart() {
    warunek = 0;
    przejechaneflofull = store().getFloat(key::przejechaneflofull);
    player = findWithTag("Player");
    m_Fill = object().getComponent<engine::Image>();
    showFill(0);
}

void ProgressRadialBehaviour::onFrame() {
    auto* tracker = player->getComponent<WaypointProgressTracker>();
    if (!tracker) throw engine::MissingReference("the Player object has no WaypointProgressTracker");
    const float p = tracker->postep;
    // A quarter per unit of progress: postep 2 gives 0.5, shown as "50 %".
    m_Value = p * 0.25f;
    // Either object may stay active for many frames; warunek lets the sum through on the first of
    // them only, and onStart rearms it.
    if ((nextlap->activeSelf() || endoftime->activeSelf()) && warunek < 1) {
        przejechaneflofull += p;
        store().setFloat(key::przejechaneflofull, przejechaneflofull);
        warunek = 1;
    }
    store().setFloat(key::przejechaneflofull, przejechaneflofull);

    // At rest nothing is redrawn, and the completion event below cannot repeat while the gauge
    // stands still.
    if (TransitoryValue == m_Value) return;
    const float step = ProgressSpeed * time().deltaTime;
    // With ProgressSpeed 0.5 and a 0.02 s frame the gauge moves 0.01. The min and max make the
    // last step land exactly on m_Value, which the equality tests here rely on.
    if (TransitoryValue < m_Value) TransitoryValue = std::min(TransitoryValue + step, m_Value);
    else TransitoryValue = std::max(TransitoryValue - step, m_Value);
    TransitoryValue = std::clamp(TransitoryValue, 0.0f, 1.0f);
    showFill(TransitoryValue);
    if (TriggerOnComplete && TransitoryValue == m_Value && m_Value == 1.0f) OnCompleteMethods.invoke();
}

// The text may be unset, but m_Fill is required, so onStart must fetch the image before its first
// call.
void ProgressRadialBehaviour::showFill(float v) {
    if (m_AttachedText) m_AttachedText->setTextLater([v] { return std::to_string(std::lround(v * 100)) + " %"; });
    m_Fill->setFillAmount(v);
}

void ProgressRadialBehaviour::describe(engine::TypeBuilder<ProgressRadialBehaviour>& b) {
    b.field("m_Fill", &ProgressRadialBehaviour::m_Fill)
        .field("m_Value", &ProgressRadialBehaviour::m_Value)
        .field("player", &ProgressRadialBehaviour::player)
        .field("TransitoryValue", &ProgressRadialBehaviour::TransitoryValue)
        .field("m_AttachedText", &ProgressRadialBehaviour::m_AttachedText)
        .field("warunek", &ProgressRadialBehaviour::warunek)
        .field("przejechaneflofull", &ProgressRadialBehaviour::przejechaneflofull)
        .field("nextlap", &ProgressRadialBehaviour::nextlap)
        .field("endoftime", &ProgressRadialBehaviour::endoftime)
        .field("ProgressSpeed", &ProgressRadialBehaviour::ProgressSpeed)
        .field("TriggerOnComplete", &ProgressRadialBehaviour::TriggerOnComplete)
        .field("OnCompleteMethods", &ProgressRadialBehaviour::OnCompleteMethods);
}

}  // namespace game
