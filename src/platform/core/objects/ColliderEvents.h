#pragma once
/// How the physics and input services hand contact beginnings, trigger entries and pointer presses on a
/// collider to the components of a scene object. Only live components that override the callback hear
/// them; an exception in one is logged and the others still hear the event.

#include "platform/core/objects/Contacts.h"

namespace platform {

class SceneObject;

enum class Dimensions : uint8_t { Three, Two };

void DeliverContactBegin(SceneObject& object, const ContactInfo& contact, Dimensions dimensions);
void DeliverTriggerEnter(SceneObject& object, const TriggerInfo& trigger, Dimensions dimensions);
void DeliverPointerPress(SceneObject& object);
void DeliverPointerRelease(SceneObject& object);

}  // namespace platform
