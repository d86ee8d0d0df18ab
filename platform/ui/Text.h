#pragma once
// A line of interface text: string, colour, size and alignment. The component's enabled flag shows or
// hides it. Every change of the string is traced as `text`.

#include <string>

#include "platform/core/Component.h"
#include "platform/values/Color.h"

namespace tk {

enum class TextAlignment { Left, Center, Right };

class Text : public Component {
public:
    Color color = Color::black();
    int fontSize = 24; ///< reference pixels
    TextAlignment alignment = TextAlignment::Center;

    [[nodiscard]] const std::string& text() const { return m_text; }
    /// Replaces the string; a change outside scene building is traced as `text` (object, value).
    void SetText(std::string value);

private:
    std::string m_text;
};

} // namespace tk
