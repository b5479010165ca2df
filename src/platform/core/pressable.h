#pragma once

namespace engine {

// Something the player presses and releases: on-screen buttons. Touch, mouse, keys and the
// input script all reach it through this.
class Pressable {
public:
    virtual ~Pressable() = default;
    virtual void press() = 0;
    virtual void release() = 0;
    virtual bool isPressed() const = 0;
};

}  // namespace engine
