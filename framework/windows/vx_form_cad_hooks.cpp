// The record window's hooks for its sub-forms, images, photo, functions panel
// and the buttons inside lookup and list fields. The tabs are set up here so
// that the sub-forms' data opens with the record; the commands on the pages,
// the photo, the copy and paste and the field buttons fill the other hooks.
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_form_cad.h"
#include "vx_form_cad_p.h"

#include <QFontMetrics>
#include <QStackedWidget>

void TFrmCad::SetupTabs()
{
    CreateSubControls();
    struct Tab
    {
        TVXButton *button;
        const QString *name;
        const QString *id;
        const char *keys;
        TVXDbGrid *grid;
    };
    const Tab tabs[] = {{BtnT2, &FormMetric->SubName, &FormMetric->SubID, " CTRL+B", GridView},
                        {BtnT3, &FormMetric->SubName2, &FormMetric->SubID2, " CTRL+D", GridView2},
                        {BtnT4, &FormMetric->SubName3, &FormMetric->SubID3, " CTRL+E", GridView3},
                        {BtnT5, &FormMetric->SubName4, &FormMetric->SubID4, " CTRL+F", GridView4}};
    auto fitCaption = [this](TVXButton *b, const QString &caption) {
        b->setCaption(caption);
        const int w = QFontMetrics(b->font()).horizontalAdvance(caption) + 10;
        b->resize(std::max(w, BtnT1->width()), b->height());
    };
    bool any = false;
    int page = 1;
    for (const Tab &t : tabs) {
        const bool shown = !t.name->trimmed().isEmpty() && !t.id->isEmpty();
        t.button->setVisible(shown);
        if (shown) {
            fitCaption(t.button, t.name->toUpper() + QLatin1String(t.keys));
            vxformcad::bindSubGrid(t.grid, nullptr, DataCase->GetFormMetric(*t.id)->FormName);
            t.button->OnClick = [this, page] { PC->setCurrentIndex(page); };
            any = true;
        }
        ++page;
    }
    const bool images = !FormMetric->SubImgBlob.trimmed().isEmpty() && FormMetric->SubImgDatasource &&
                        !FormMetric->SubNameImg.trimmed().isEmpty();
    BtnT9->setVisible(images);
    if (images) {
        fitCaption(BtnT9, FormMetric->SubNameImg.toUpper() + QStringLiteral(" CTRL+G"));
        BtnT9->OnClick = [this] { PC->setCurrentIndex(5); };
        any = true;
    }
    PnAbas->setVisible(any);
}
