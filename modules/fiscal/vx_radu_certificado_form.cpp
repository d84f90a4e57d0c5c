/*
 * Lets the user pick one digital certificate from a list drawn as panels. Carregar copies the
 * certificates into the in-memory dataset CERT and adds one DBC item per record, so grid row n
 * stands for record n + 1; painting, selection and the answer rely on that pairing. The delegate
 * paints straight from CERT, and a change of row moves CERT's current record along. A caller loads
 * the list, shows the window and, when it closes with mrOk, reads the serial number from the
 * current record.
 */
#include "vx_radu_certificado_form.h"

#include "radudfessl.h"
#include "vx_controls.h"
#include "vx_theme.h"

#include "platform/rtl/formatting.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

// One panel of the control grid, painted from the CERT row of its position.
class TRaduCertDelegate : public QStyledItemDelegate
{
  public:
    // The form is also the QObject parent: a view does not take ownership of its delegate, so the
    // form is what frees it.
    TRaduCertDelegate(TFrmRaduCertificado *form) : QStyledItemDelegate(form), m_form(form) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {560, 104}; }

    // Borrows CERT's cursor to read the row being painted, then works from local copies only. The
    // selected look comes from DBC's current row, not from the state flags in the option.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        vxdb::MemDataSet &cert = m_form->CERT;
        // The current record is the user's choice, so its number is kept here and put back once
        // the fields are read; otherwise a mere repaint would change which certificate is
        // returned.
        const int atual = cert.RecNo();
        cert.setRecNo(index.row() + 1);
        const QString razao = cert.FieldByName(QStringLiteral("RAZAOSOCIAL")).AsString();
        const QString cnpj = cert.FieldByName(QStringLiteral("CNPJ")).AsString();
        const QString serie = cert.FieldByName(QStringLiteral("NUMEROSERIE")).AsString();
        const QString emissor = cert.FieldByName(QStringLiteral("CERTIFICADORA")).AsString();
        const QString venc = rtl::DateToStr(cert.FieldByName(QStringLiteral("VENCIMENTO")).AsDate());
        cert.setRecNo(atual);

        const bool corrente = index.row() == m_form->DBC->currentRow();
        const TVXTheme &t = *m_form->Tema;
        const QColor fundo = corrente ? t.ObjSelColor() : t.ObjBackColor();
        const QColor fonte = corrente ? t.ObjSelFontColor() : t.ObjBackFontColor();
        // A 2 pixel inset on each side leaves a gap between neighbours: a row of 560 x 104 gives a
        // panel of 556 x 100.
        const QRect r = option.rect.adjusted(2, 2, -2, -2);
        // The view hands the same painter to one row after another, so pen, brush, font and render
        // hint are restored at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The whole row is filled first, because the rounded panel leaves its corners and the gap
        // around it uncovered.
        p->fillRect(option.rect, t.ObjBackColor());
        p->setPen(t.ObjBorderColor());
        p->setBrush(fundo);
        p->drawRoundedRect(r, 4, 4);
        desenharCertificado(p, QRect(r.left() + 10, r.top() + 14, 56, 72), fonte);

        // The text starts after the drawing (10 margin + 56 wide + 14 gap = 80) and keeps 10 free
        // on the right, hence the width minus 90 below.
        const int x = r.left() + 80;
        QFont grande(QStringLiteral("Arial"), 13);
        grande.setBold(true);
        p->setPen(fonte);
        p->setFont(grande);
        p->drawText(QRect(x, r.top() + 4, r.width() - 90, 24), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(grande).elidedText(razao, Qt::ElideRight, r.width() - 90));
        QFont normal(QStringLiteral("Arial"), 9);
        QFont negrito = normal;
        negrito.setBold(true);
        p->setFont(normal);
        p->drawText(QRect(x, r.top() + 28, r.width() - 90, 16), Qt::AlignLeft | Qt::AlignVCenter, cnpj);
        // One label width serves the three lines, so their values start in the same column. It is
        // measured in the bold font the labels are drawn with, and the trailing blank gives the
        // gap before the value.
        const int largura = QFontMetrics(negrito).horizontalAdvance(QStringLiteral("NÚMERO DE SÉRIE: "));
        const std::array<std::pair<QString, QString>, 3> linhas{{
            {QStringLiteral("VENCIMENTO:"), venc},
            {QStringLiteral("NÚMERO DE SÉRIE:"), serie},
            {QStringLiteral("CERTIFICADORA:"), emissor},
        }};
        // Three lines of 16 from offset 48 end at 96, just inside the 100 high panel.
        int y = r.top() + 48;
        for (const auto &[rotulo, valor] : linhas) {
            p->setFont(negrito);
            p->drawText(QRect(x, y, largura, 16), Qt::AlignLeft | Qt::AlignVCenter, rotulo);
            p->setFont(normal);
            p->drawText(QRect(x + largura, y, r.width() - 90 - largura, 16), Qt::AlignLeft | Qt::AlignVCenter,
                        valor);
            y += 16;
        }
        p->restore();
    }

  private:
    // A sheet with lines and a seal with two ribbons.
    static void desenharCertificado(QPainter *p, const QRect &r, const QColor &traco)
    {
        // The sheet stops 14 above the bottom of the rectangle, so the seal and its ribbons hang
        // over its lower edge. Only this outline follows the panel's font colour.
        p->setPen(QPen(traco, 1.5));
        p->setBrush(QColor(255, 255, 250));
        p->drawRect(r.adjusted(0, 0, 0, -14));
        // The sheet is always light: its lines keep a dark ink.
        p->setPen(QPen(QColor(90, 90, 90), 1.5));
        for (int i = 0; i < 3; ++i)
            p->drawLine(r.left() + 8, r.top() + 12 + i * 10, r.right() - 8, r.top() + 12 + i * 10);
        // With the 72 high rectangle the seal's centre is 51 below the top and its upper edge 41,
        // clear of the last text line at 32.
        const QPoint c(r.center().x() + 10, r.bottom() - 20);
        // The ribbons are painted before the disc, which then covers their upper ends.
        QPainterPath fita;
        fita.moveTo(c + QPoint(-6, 4));
        fita.lineTo(c + QPoint(-10, 20));
        fita.lineTo(c + QPoint(-3, 15));
        fita.lineTo(c + QPoint(0, 22));
        fita.lineTo(c + QPoint(4, 4));
        p->setBrush(QColor(200, 40, 40));
        p->drawPath(fita);
        p->setBrush(QColor(230, 180, 40));
        p->drawEllipse(c, 10, 10);
    }

    TFrmRaduCertificado *m_form;
};

} // namespace

TFrmRaduCertificado::TFrmRaduCertificado(QWidget *owner) : TVXFormTitulada(owner)
{
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmRaduCertificado"),
                                  QStringLiteral("Selecionar Certificado Digital"), 620, 440);
    // The fields must be defined before CreateDataSet builds the table from them; the delegate and
    // Carregar look them up by these same names.
    CERT.setName(QStringLiteral("CERT"));
    for (const char *campo : {"NUMEROSERIE", "RAZAOSOCIAL", "CNPJ", "CERTIFICADORA"})
        CERT.AddFieldDef(QString::fromLatin1(campo), vxdb::FieldType::String, 200);
    CERT.AddFieldDef(QStringLiteral("VENCIMENTO"), vxdb::FieldType::Date);
    CERT.CreateDataSet();

    DBC = new QListWidget(this);
    DBC->setObjectName(QStringLiteral("DBC"));
    DBC->setItemDelegate(new TRaduCertDelegate(this));
    DBC->setSelectionMode(QAbstractItemView::SingleSelection);
    // A panel is about a hundred pixels high, so scrolling by item would jump a whole panel at a
    // time.
    DBC->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    DBC->setFrameShape(QFrame::NoFrame);
    // The area below the last panel gets the same colour the delegate puts behind the panels.
    QPalette pal = DBC->palette();
    pal.setColor(QPalette::Base, Tema->ObjBackColor());
    DBC->setPalette(pal);
    // Keeps CERT on the grid's row. The range test drops the -1 sent when the list has no current
    // row, and the whole viewport is redrawn because the old and the new panel both change
    // colours.
    connect(DBC, &QListWidget::currentRowChanged, this, [this](int linha) {
        if (linha >= 0 && linha < CERT.RecordCount())
            CERT.setRecNo(linha + 1);
        DBC->viewport()->update();
    });
    // The button is created further down, which is fine here: the pointer is read when the double
    // click happens, not when the signal is connected.
    connect(DBC, &QListWidget::itemDoubleClicked, this, [this] { BtnSelecionar->Click(); });
    layout->addWidget(DBC, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 0, 8, 0);
    // The result code set on the button is all that tells the caller how the window was left; no
    // click handler is attached.
    auto botao = [this](const QString &nome, const QString &texto, int resultado) {
        TVXButton *b = VXBotaoTema(this, Tema, nome, texto);
        b->setModalResult(resultado);
        return b;
    };
    BtnSelecionar = botao(QStringLiteral("BtnSelecionar"), QStringLiteral("Selecionar F2"), ui::mrOk);
    BtnCancelar = botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"), ui::mrCancel);
    botoes->addStretch();
    botoes->addWidget(BtnSelecionar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
}

TFrmRaduCertificado::~TFrmRaduCertificado() = default;

// Can be called again to replace the contents. Each pass adds one record and one item, which keeps
// rows and records in step; skipping either would shift every later certificate.
void TFrmRaduCertificado::Carregar(const TListaCertificados &lista)
{
    // CERT is emptied before the grid, so a row change signalled while the grid clears finds no
    // record to move to.
    CERT.EmptyDataSet();
    DBC->clear();
    for (int i = 0; i < lista.Count(); ++i) {
        const TDadosCertificado &c = lista.Items(i);
        CERT.Append();
        CERT.FieldByName(QStringLiteral("NUMEROSERIE")).setAsString(c.NumeroSerie);
        CERT.FieldByName(QStringLiteral("RAZAOSOCIAL")).setAsString(c.RazaoSocial);
        CERT.FieldByName(QStringLiteral("CNPJ")).setAsString(c.CNPJ);
        CERT.FieldByName(QStringLiteral("CERTIFICADORA")).setAsString(c.Certificadora);
        CERT.FieldByName(QStringLiteral("VENCIMENTO")).setAsDate(c.DataVenc.date());
        CERT.Post();
        auto *item = new QListWidgetItem(DBC);
        // The delegate does not draw this text; it remains the item's display text, which Qt's
        // search by typed letters uses.
        item->setText(c.RazaoSocial);
    }
    // Appending leaves CERT on the last certificate. Going back to the first and selecting row 0
    // brings both sides together; an empty list leaves the grid without a current row.
    CERT.First();
    if (DBC->count() > 0)
        DBC->setCurrentRow(0);
}

// Cancelling does not clear CERT, so this still returns the highlighted certificate then: test the
// modal result first.
QString TFrmRaduCertificado::NumeroSerieSelecionado()
{
    if (CERT.RecordCount() == 0)
        return {};
    return CERT.FieldByName(QStringLiteral("NUMEROSERIE")).AsString();
}

// Focus is set at each showing, so a window that is opened again starts in the grid too.
void TFrmRaduCertificado::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // The select button takes the focus first, then the grid keeps it, so the
    // arrows move through the certificates at once.
    BtnSelecionar->setFocus();
    DBC->setFocus();
}

void TFrmRaduCertificado::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The key is zeroed before the click, so the base handler below receives no key and cannot act
    // on it a second time. Other keys, such as the arrows, pass on unchanged.
    if (key == Qt::Key_Escape) {
        key = 0;
        BtnCancelar->Click();
    } else if (key == Qt::Key_F2) {
        key = 0;
        BtnSelecionar->Click();
    }
    ui::Form::FormKeyDown(key, shift);
}
