// The user administration's view of the screen catalogue (kept apart from the
// window, whose grid unit names its own column alignment).
#include "vx_datacase.h"
#include "vx_string.h"
#include "vx_usercontrol.h"
#include "vx_usercontrol_p.h"

namespace {

// The first form metric of the catalogue with that screen name.
const TFormMetric *formByName(const QString &name)
{
    // Without a catalogue no screen is found, and the lookups below answer with an empty result
    // instead of failing.
    if (!UserDataCase)
        return nullptr;
    for (int i = 0; i < UserDataCase->FormMetrics.Count(); ++i)
        if (const TFormMetric *f = UserDataCase->FormMetrics[i]; f->FormName == name)
            return f;
    return nullptr;
}

} // namespace

namespace vxusercontrol {

QStringList blockScreens()
{
    QStringList screens;
    if (!UserDataCase)
        return screens;
    for (int i = 0; i < UserDataCase->FormMetrics.Count(); ++i) {
        const TFormMetric *f = UserDataCase->FormMetrics[i];
        // A screen is offered only if it has a code to file its blocks under and lets the user add
        // or alter records; a code made of spaces counts as none.
        if (!f->UserModId.trimmed().isEmpty() &&
            (f->EnabledButtons.has(ebAdicionar) || f->EnabledButtons.has(ebAlterar)))
            screens << f->FormName;
    }
    vxstring::sortPortuguese(screens);
    return screens;
}

// Also gives an empty code when the combo has no selection, unless a screen has an empty name.
QString blockScreenCode(const QString &screen)
{
    const TFormMetric *f = formByName(screen);
    return f ? f->UserModId : QString();
}

// Keeps only the fields visible in dtCad, in catalogue order; the check list sorts them itself.
std::vector<BlockField> blockFields(const QString &screen)
{
    std::vector<BlockField> out;
    if (const TFormMetric *f = formByName(screen))
        for (int i = 0; i < f->FieldMetrics.Count(); ++i)
            if (const TFieldMetric *field = f->FieldMetrics[i]; field->DataVisible.has(dtCad))
                out.push_back({field->DataDisplay, field->DataField});
    return out;
}

// Turns a caption back into its field name. If two fields of the screen share a caption, the first
// one wins.
QString blockFieldOf(const QString &screen, const QString &display)
{
    if (const TFormMetric *f = formByName(screen))
        for (int i = 0; i < f->FieldMetrics.Count(); ++i)
            if (const TFieldMetric *field = f->FieldMetrics[i]; field->DataDisplay == display)
                return field->DataField;
    return {};
}

} // namespace vxusercontrol
