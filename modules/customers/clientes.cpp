/*
 * Gives the customer windows their shared helpers: opening a case's dataset with bound values,
 * reading one value or sum from a statement, formatting dates and money, and building a plain
 * titled frame. somaMoeda and valorDe both go through one routine that binds the parameters and
 * then opens the query. InstallCustomerEntryPoints registers a function under each window's name,
 * so the window is built when the name is called and destroyed when its modal run ends.
 */
#include "clientes.h"

#include "dm.h"
#include "entrypoints.h"
#include "formauxestatcliente.h"
#include "formauxhistoricocli.h"
#include "formauxrenegociar.h"
#include "formmovcentralcliente.h"
#include "formmovtrocapontos.h"
#include "formservpagamento.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/ui/form.h"
#include "vx_database.h"
#include "vx_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vxclientes {

void abrirCaso(const QString &formId, const QString &condicao, const Parametros &parametros)
{
    TFormMetric *fm = DM->DataCase.GetFormMetric(formId);
    if (auto *ds = dynamic_cast<vxdb::SqlDataSet *>(fm->DataSource); ds && !parametros.isEmpty()) {
        // The case sets the dataset's text and opens it at once; the dataset
        // keeps the values of the parameters whose names stay in the new
        // text, so they are put in its list first.
        QStringList nomes;
        // For CLIENTE and DATAINI the text becomes ":CLIENTE :DATAINI". It is not a statement to
        // run; it just puts the names in the list before OpenDataSetSQL sets the real text.
        for (const auto &p : parametros)
            nomes << QLatin1Char(':') + p.first;
        ds->setSelectSQL(nomes.join(QLatin1Char(' ')));
        for (const auto &p : parametros)
            ds->ParamByName(p.first).setValue(p.second);
    }
    DM->DataCase.OpenDataSetSQL(formId, condicao, 0);
}

namespace {

std::unique_ptr<vxdb::Query> abrirConsultaClientes(const QString &sql, const Parametros &parametros)
{
    auto q = VXDBManager()->OpenQuery(sql, false);
    // The values go in before Open, because the statement runs there with whatever its parameters
    // hold.
    for (const auto &p : parametros)
        q->ParamByName(p.first).setValue(p.second);
    q->Open();
    return q;
}

} // namespace

rtl::Currency somaMoeda(const QString &sql, const Parametros &parametros, const QString &campo)
{
    auto q = abrirConsultaClientes(sql, parametros);
    vxdb::Field &f = q->FieldByName(campo);
    // A SUM over no rows still returns one row holding null, so both a missing row and a null have
    // to give zero.
    return q->IsEmpty() || f.IsNull() ? rtl::Currency() : f.AsCurrency();
}

QVariant valorDe(const QString &sql, const Parametros &parametros, const QString &campo)
{
    auto q = abrirConsultaClientes(sql, parametros);
    vxdb::Field &f = q->FieldByName(campo);
    return q->IsEmpty() ? QVariant() : f.Value();
}

QString dataHora(const QDate &data, const QTime &hora)
{
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), data) + QStringLiteral(" - ") +
           rtl::FormatDateTime(QStringLiteral("hh:nn"), hora);
}

QString dataTexto(const QDate &data)
{
    return data.isValid() ? rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), data) : QString();
}

QFont fonte(int pixels, bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

QVBoxLayout *molduraRotulo(ui::Form *janela, TVXTheme *&tema, const QString &nome, const QString &titulo,
                           int largura, int altura)
{
    janela->setObjectName(nome);
    janela->setWindowTitle(titulo);
    janela->setKeyPreview(true);
    janela->resize(largura, altura);
    tema = new TVXTheme(janela);
    tema->LoadTheme();
    auto *layout = new QVBoxLayout(janela);
    auto *rotulo = new QLabel(titulo, janela);
    rotulo->setFont(fonte(19, true));
    layout->addWidget(rotulo);
    return layout;
}

QString moeda(rtl::Currency valor)
{
    // The conversion to double is for the text alone; the caller's amount stays in Currency.
    return rtl::CurrencyText(valor.toDouble());
}

std::function<bool()> &temServico()
{
    // One function object shared by the whole program. It is returned by reference, so an
    // assignment through temServico() changes the answer for later callers.
    static std::function<bool()> f = [] { return true; };
    return f;
}

} // namespace vxclientes

void InstallCustomerEntryPoints()
{
    entrypoints::RegisterWindow(QStringLiteral("FrmAuxHistoricoCli"), [] {
        TFrmAuxHistoricoCli f;
        f.ShowModal();
    });
    entrypoints::RegisterWindow(QStringLiteral("FrmAuxEstatCliente"), [] {
        TFrmAuxEstatCliente f;
        // Cliente has to be set before ShowModal: the window searches as soon as it is shown, and
        // this code is the :CLIENTE of its queries.
        f.Cliente = DM->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger();
        f.ShowModal();
    });
    entrypoints::RegisterWindow(QStringLiteral("FrmMovTrocaPontos"), [] {
        TFrmMovTrocaPontos f;
        f.Pontos = DM->CON.FieldByName(QStringLiteral("CON_PONTOS")).AsInteger();
        f.ShowModal();
    });
    entrypoints::RegisterWindow(QStringLiteral("FrmAuxRenegociar"), [] {
        TFrmAuxRenegociar f;
        f.ShowModal();
    });
    entrypoints::RegisterWindow(QStringLiteral("TFrmMovCentralCliente"), [] {
        TFrmMovCentralCliente f;
        f.ShowModal();
    });
    InstallContractPaymentEntryPoints();
}
