/*
 * Holds the company lines and logo path as globals and lays out report headers from them.
 * dados_carregalogo() writes the logo file and records its path, and placeHeader() creates the
 * header controls at their starting positions. Before printing, dados_report_ajustacabrl()
 * computes where the rule under the header goes, shows or drops the logo, fills the texts, stacks
 * title and condition below them and sets the band's height. The tops of the four labels stay
 * fixed and serve as the measures for all of this.
 */
#include "vx_dadosbase.h"

#include "vx_inifile.h"
#include "vx_trataerros.h"

#include "platform/db/field.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>

QString dados_logotipo;
QString dados_cabecalho1;
QString dados_cabecalho2;
QString dados_cabecalho3;
QString dados_cabecalho4;

using namespace vxreport;

namespace {

// System-wide window messages have no meaning here; a name maps to one event
// type for the life of the process, which is what the program relies on.
int registerMessage(const QString &name)
{
    // A function-local static, so the table is ready when the constants below are initialised at
    // program start.
    static QHash<QString, int> ids;
    auto it = ids.find(name);
    if (it == ids.end())
        it = ids.insert(name, QEvent::registerEventType());
    return it.value();
}

const int kMsgAutoButtonClick = registerMessage(QStringLiteral("MSG_AUTO_BUTTON_CLICK"));
const int kMsgCompareBDEvent = registerMessage(QStringLiteral("MSG_COMPAREBD_EVENT"));

} // namespace

namespace dadosbase {

int msgAutoButtonClick()
{
    return kMsgAutoButtonClick;
}
int msgCompareBDEvent()
{
    return kMsgCompareBDEvent;
}

HeaderControls placeHeader(Band *band)
{
    const QString fonte = QStringLiteral("Arial");
    // Takes any control type and returns that same type, so the result fits its typed field in
    // HeaderControls.
    const auto place = [band](auto *c, double left, double top, double width, double height) {
        c->left = left;
        c->top = top;
        c->width = width;
        c->height = height;
        return c;
    };
    HeaderControls h;
    h.foto = place(band->add<Image>(), 1, 1, 137, 73);
    h.foto->stretch = true;
    h.reg1 = place(band->add<Label>(), 144, 1, 400, 16);
    h.reg1->font = reportFont(fonte, 10, true);
    // The tops 18, 33 and 48 also mark where the text above ends: fillLines() and
    // dados_report_calculatoplinerl() reuse them when lower lines are blank.
    h.reg2 = place(band->add<Label>(), 145, 18, 400, 14);
    h.reg3 = place(band->add<Label>(), 145, 33, 400, 14);
    h.reg4 = place(band->add<Label>(), 145, 48, 400, 14);
    for (Label *l : {h.reg2, h.reg3, h.reg4})
        l->font = reportFont(fonte, 8);
    h.separador = place(band->add<Draw>(), 143, 62, 170, 7);
    h.separador->shape = Draw::Line;
    h.titulo = place(band->add<Label>(), 144, 68, 560, 19);
    h.titulo->font = reportFont(fonte, 12, true, true);
    h.cond = place(band->add<Label>(), 144, 87, 560, 14);
    h.cond->font = reportFont(fonte, 8, false, true);
    return h;
}

bool logoExists()
{
    return !dados_logotipo.isEmpty() && QFileInfo::exists(dados_logotipo);
}

// Changes just the left edges; dados_report_ajustacabrl() sets the separator's width afterwards
// from its new left.
void moveTextsLeft(Label *reg1, Label *reg2, Label *reg3, Label *reg4, Draw *separador, Label *titulo,
                   Label *cond)
{
    reg1->left = 2;
    reg2->left = 3;
    reg3->left = 3;
    reg4->left = 3;
    separador->left = 0;
    titulo->left = 2;
    if (cond)
        cond->left = 3;
}

void fillLines(Label *reg1, Label *reg2, Label *reg3, Label *reg4, Draw *separador, Control *linha2,
               Control *linha1)
{
    reg1->caption = dados_cabecalho1;
    reg2->caption = dados_cabecalho2;
    reg3->caption = dados_cabecalho3;
    reg4->caption = dados_cabecalho4;
    // Each line is tested only when the one below it was hidden.
    if (!dados_cabecalho4.trimmed().isEmpty())
        return;
    reg4->visible = false;
    separador->top = reg4->top;
    if (!dados_cabecalho3.trimmed().isEmpty())
        return;
    reg3->visible = false;
    separador->top = reg3->top;
    if (!dados_cabecalho2.trimmed().isEmpty())
        return;
    reg2->visible = false;
    if (linha2)
        linha2->visible = false;
    separador->top = reg2->top;
    if (!dados_cabecalho1.trimmed().isEmpty())
        return;
    // Even hidden, the separator still places the title: top 0 plus its height of 7 puts the title
    // at 7.
    separador->top = 0;
    separador->visible = false;
    if (linha1)
        linha1->visible = false;
}

} // namespace dadosbase

void dados_carregalogo(const vxdb::Field &blob)
{
    TraceExec(QStringLiteral("dados_carregalogo"), QStringLiteral("DADOSBASE60"));
    if (blob.IsNull()) {
        // A picture file written earlier stays on disk; the empty path is what makes logoExists()
        // false.
        dados_logotipo.clear();
        return;
    }
    // "<program>.jpg" beside the executable, as every other picture file.
    const QString path = vxinifile::programFileWithExtension(QStringLiteral(".jpg"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(blob.AsBytes()) < 0)
        throw EReportError(QStringLiteral("Não foi possível gravar o logotipo em \"%1\"").arg(path));
    f.close();
    // Set after the write succeeded, so an exception above leaves the previous path in place.
    dados_logotipo = path;
}

int dados_report_calculatoplinerl(Label *reg1, Label *reg2, Label *reg3, Label *reg4, Label *titulo,
                                  Label *cond, Image *foto)
{
    TraceExec(QStringLiteral("dados_report_calculatoplinerl"), QStringLiteral("DADOSBASE80"));
    Q_UNUSED(reg1);
    double y = 0;
    if (!dados_cabecalho4.trimmed().isEmpty())
        y = reg4->top + reg4->height;
    else if (!dados_cabecalho3.trimmed().isEmpty())
        y = reg4->top;
    else if (!dados_cabecalho2.trimmed().isEmpty())
        y = reg3->top;
    else if (!dados_cabecalho1.trimmed().isEmpty())
        y = reg2->top;
    y += titulo->height;
    if (cond && !cond->caption.trimmed().isEmpty())
        y += cond->height;
    y += 17;
    if (dadosbase::logoExists() && y < foto->top + foto->height + 6)
        y = foto->top + foto->height + 6;
    return static_cast<int>(y);
}

void dados_report_ajustacabrl(Label *reg1, Label *reg2, Label *reg3, Label *reg4, Label *titulo, Label *cond,
                              Image *foto, Draw *separador, Control *acima, Control *abaixo,
                              const std::vector<Control *> &alinhados, Band *banda, Control *linha2,
                              Control *linha1)
{
    TraceExec(QStringLiteral("dados_report_ajustacabrl"), QStringLiteral("DADOSBASE110"));
    // The controls below hang on this value: 112 puts acima at 104, alinhados at 111 and abaixo at
    // 126, for a band height of 132.
    const int d = dados_report_calculatoplinerl(reg1, reg2, reg3, reg4, titulo, cond, foto);
    const bool logo = dadosbase::logoExists();
    foto->visible = logo;
    if (logo)
        foto->load(dados_logotipo);
    else
        dadosbase::moveTextsLeft(reg1, reg2, reg3, reg4, separador, titulo, cond);
    // Must follow moveTextsLeft(): on a band 700 wide the separator gets 557 from left 143 with a
    // logo, or 700 from left 0 without one.
    separador->width = banda->width() - separador->left;
    if (acima)
        acima->width = banda->width();
    if (abaixo)
        abaixo->width = banda->width();
    dadosbase::fillLines(reg1, reg2, reg3, reg4, separador, linha2, linha1);
    // Needs the separator's final top from fillLines(), so title and condition move up when header
    // lines are blank.
    titulo->top = separador->top + separador->height;
    if (cond)
        cond->top = titulo->bottom();
    if (acima)
        acima->top = d - 8;
    if (abaixo)
        abaixo->top = d + 14;
    for (Control *c : alinhados)
        c->top = d - 1;
    // The height follows the first control present in the order abaixo, acima, cond, titulo, as
    // the first three may be null.
    if (abaixo)
        banda->height = abaixo->top + 6;
    else if (acima)
        banda->height = acima->top + 6;
    else if (cond)
        banda->height = cond->bottom() + 4;
    else
        banda->height = titulo->bottom() + 4;
    // Short texts must not cut the picture off, so the band reaches at least 4 below it.
    if (logo)
        banda->height = std::max(banda->height, foto->bottom() + 4);
}
