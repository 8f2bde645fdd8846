#pragma once

#include <string_view>

namespace tsubahaki::game {

// Every text the game prints or draws, but for the ranking's own. The game works with their code-page-932 bytes.
enum class TextId {
    Greeting,
    Monologue1,
    Monologue2,
    Monologue3,
    Monologue4,
    Monologue5,
    Monologue6,
    ManagerLabel,
    CollapseShout,
    CollapseLine1,
    CollapseLine2Head,
    CollapseLine2Tail,
    CollapseLine3,
    NormalShout1,
    NormalShout2,
    NormalLineHead,
    NormalRepaintsTail,
    NormalHitsTail,
    PayHead,
    PayTail,
    Count,
};

// The code-page-932 bytes of a text.
std::string_view text(TextId id);

// The same text as written in the source (UTF-8), for messages and tests.
std::string_view sourceText(TextId id);

}  // namespace tsubahaki::game
