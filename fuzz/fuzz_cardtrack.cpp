// What a card reader or a keyboard types into the alphanumeric keypad: the track-2 sentinels
// ";" and "?" framing the text are dropped, anything else comes back unchanged.
#include "dialogs/frmanumkey.h"
#include "fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const QString typed = fuzzing::text(std::string(reinterpret_cast<const char*>(bytes), size));
    const QString answer = frmANumKey::withoutTrackSentinels(typed);
    const bool framed =
        typed.size() > 2 && typed.startsWith(QLatin1Char(';')) && typed.endsWith(QLatin1Char('?'));
    fuzzing::check(answer == (framed ? typed.mid(1, typed.size() - 2) : typed),
                   "only a framing pair of sentinels is dropped", typed);
    fuzzing::check(
        frmANumKey::withoutTrackSentinels(QLatin1Char(';') + answer + QLatin1Char('?')) == answer ||
            answer.size() < 1,
        "a card's data framed again reads as the same data", typed);
    return 0;
}
