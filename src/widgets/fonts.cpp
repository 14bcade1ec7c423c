/*
 * Maps the Windows font names used by the window layouts to free font families, so the layouts
 * keep those names. Each old name gets the whole list of families, and Qt looks for them in list
 * order; the last substitution covers a serif face where the system does not.
 */
#include "widgets/fonts.h"

#include <QFont>
#include <QStringList>

void registerFontSubstitutions() {
    const QStringList ming{QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing HK"),
                           QStringLiteral("AR PL UMing CN")};
    const QStringList kai{QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UKai HK"),
                          QStringLiteral("AR PL UKai CN")};
    // The bitmap and proportional Ming names get the same list.
    for (const char* name : {"新細明體", "細明體", "PMingLiU", "MingLiU"})
        QFont::insertSubstitutions(QString::fromUtf8(name), ming);
    for (const char* name : {"標楷體", "DFKai-SB"})
        QFont::insertSubstitutions(QString::fromUtf8(name), kai);
    // fontconfig already maps Times New Roman to its metric twin; this covers systems without.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}
