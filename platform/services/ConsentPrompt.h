#pragma once
// The ads kit's consent question, on the menu scene's object "ConsentPrompt". It asks once per
// install: the kit remembers that it asked under its own key. While the question is open game time
// stands still; once answered, or when there is nothing to ask, the prompt sets the time scale to 1
// and hides itself. The answer is written under `consentKey`: 1 agreed, 0 refused.

#include <string>

#include "platform/core/Component.h"

namespace tk {

class ConsentPrompt : public Component {
public:
    /// The kit's own record that the question was answered (never one of the game's keys).
    static constexpr const char* kAskedKey = "adskit.consentAsked";

    std::string consentKey = "setConsent"; ///< where the answer goes

    void Start() override;
    /// The player agrees (bound to the prompt's accept button).
    void Accept();
    /// The player refuses (bound to the prompt's decline button).
    void Decline();
    /// True while the question is on screen and unanswered.
    [[nodiscard]] bool pending() const { return m_pending; }

private:
    void Answer(bool agreed);
    bool m_pending = false;
};

} // namespace tk
