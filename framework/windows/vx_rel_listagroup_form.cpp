/*
 * Builds a list report whose records are split into groups with a header band and an optional
 * footer band. The constructor creates the group and its bands and hooks their print events, and
 * CreateGenericField and CreateImage add the contents. While printing, the header event decides
 * whether the group shows and leaves the answer in m_groupPrinted. The footer event reads it, so a
 * group's header must run before its footer.
 */
#include "vx_rel_listagroup_form.h"

#include <QFile>

using namespace vxreport;

TFrmRelListaGroup::TFrmRelListaGroup(RowSource *source) : TFrmRelListaBase(source, true)
{
    trace(QStringLiteral("FormCreate"), 20);
    RLG = Relatorio.addGroup(QString());
    RlGroup1 = Relatorio.addBand(BandType::GroupHeader, 33, RLG);
    RlGroup1->name = QStringLiteral("RlGroup1");
    RlGroup1->borderBottom = true;
    RlGroupTitle = RlGroup1->add<Label>();
    RlGroupTitle->left = -3;
    RlGroupTitle->top = 10;
    RlGroupTitle->font = reportFont(QStringLiteral("Arial"), 10, true);
    // The height is measured from the font, so the font has to be assigned first.
    RlGroupTitle->height = TextHeight(RlGroupTitle->font);
    RlGroupField = RlGroup1->add<DBText>();
    RlGroupField->left = 93;
    RlGroupField->top = 10;
    RlGroupField->width = 600;
    RlGroupField->font = reportFont(QStringLiteral("Arial"), 10, true, true);
    RlGroupField->height = TextHeight(RlGroupField->font);
    // The handler captures this, so the form must still be alive whenever the band prints.
    RlGroup1->BeforePrint = [this](Band &, bool &print) { RlGroup1BeforePrint(print); };
    RlGroup2 = Relatorio.addBand(BandType::GroupFooter, 24, RLG);
    RlGroup2->name = QStringLiteral("RlGroup2");
    RlGroup2->BeforePrint = [this](Band &, bool &print) { RlGroup2BeforePrint(print); };
    m_groupHeader = RlGroup1;
    m_groupFooter = RlGroup2;
}

void TFrmRelListaGroup::CreateGenericField(int weight, const QString &fieldName, const QString &caption,
                                           const QString &mask, const QString &totalFormula,
                                           const QString &totalMask, int alignment, bool lastColumn,
                                           bool transparent, bool memo)
{
    // Here the caller chooses transparent; the simple list passes a fixed true.
    createField(weight, fieldName, caption, mask, totalFormula, totalMask, alignment, lastColumn, transparent,
                memo);
}

void TFrmRelListaGroup::CreateImage(const QString &source, int left, int top, const QString &nullField,
                                    int width, int height, int band, bool stretch, bool center, bool scaled)
{
    trace(QStringLiteral("CreateImage"), 60);
    Band *b = GetBand(band);
    Image *img;
    if (source.toUpper().startsWith(QLatin1String("FIELD:"))) {
        auto *d = b->add<DBImage>();
        // Skips the six characters of the prefix and keeps the case of the name: "field: Logo"
        // gives "Logo".
        d->dataField = source.mid(6).trimmed();
        img = d;
    } else {
        // A missing file adds no control at all, and nullField is not registered either.
        if (!QFile::exists(source))
            return;
        img = b->add<Image>();
        img->load(source);
    }
    img->left = left;
    img->top = top;
    img->width = width;
    img->height = height;
    img->stretch = stretch;
    img->center = center;
    img->scaled = scaled;
    if (img->left + img->width > b->width()) {
        const double narrowed = img->width - (b->width() - img->left);
        img->width = b->width() - img->left;
        img->left -= narrowed;
    }
    if (!nullField.trimmed().isEmpty())
        AddNullField(img, nullField, band);
}

void TFrmRelListaGroup::RlGroup1BeforePrint(bool &print)
{
    trace(QStringLiteral("RlGroup1BeforePrint"), 100);
    RlGroupField->visible = !HideGroupValue;
    RlGroupTitle->width = textWidth(RlGroupTitle->font, RlGroupTitle->caption);
    // The value starts 4 units after the measured title, or takes the title's place when that is
    // hidden.
    RlGroupField->left = RlGroupTitle->visible ? RlGroupTitle->right() + 4 : RlGroupTitle->left;
    RlGroupField->width = RlGroup1->width() - RlGroupField->left;
    if (SkipEmptyGroups) {
        const RowSource *src = Relatorio.context().source;
        const QVariant v = src ? src->value(RLG->dataField) : QVariant();
        // A null or blank group value suppresses the header; without SkipEmptyGroups the incoming
        // print value stands.
        print = !v.isNull() && !v.toString().trimmed().isEmpty();
    }
    // Stored after the skip test, so that a suppressed header also suppresses its footer.
    m_groupPrinted = print;
    ShowHideNulls(5);
    RlGroup1->fitToControls(4);
}

// The engine prints a group footer while the group's last record is current,
// so the footer's data elements read that record without stepping back.
void TFrmRelListaGroup::RlGroup2BeforePrint(bool &print)
{
    trace(QStringLiteral("RlGroup2BeforePrint"), 130);
    print = m_groupFooterWanted && m_groupPrinted;
    if (!print)
        return;
    ShowHideNulls(3);
    RlGroup2->fitToControls();
}
