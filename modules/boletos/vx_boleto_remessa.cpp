// The remittance dispatch: the proposed file name, the save dialog, the
// layouts each bank accepts and the call of the bank's writer with the next
// remittance number.
#include "vx_boleto_remessa.h"

#include "vx_boleto.h"
#include "vx_boleto_banco.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/ui/modal.h"
#include "vx_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

void traceRemessa(const char *rotina, int linha)
{
    TraceExec(rotina, "BOLETO", linha);
}

// The banks each layout is written for (own writers and the component's).
constexpr const char *kBancosCnab400[] = {"756", "021", "041", "001", "105", "085", "341", "033", "748",
                                          "320", "004", "237", "070", "399", "389", "422", "097"};
constexpr const char *kBancosCnab240[] = {"756", "021", "041", "001", "104", "105",
                                          "085", "341", "033", "748", "097"};
// The banks whose unit checks its required settings.
constexpr const char *kBancosComCamposObrigatorios[] = {"021", "041", "001", "104", "105", "756",
                                                        "085", "341", "033", "748", "320", "004",
                                                        "237", "399", "389", "422"};

template <size_t N> bool bancoNaLista(const QString &banco, const char *const (&lista)[N])
{
    return std::any_of(std::begin(lista), std::end(lista),
                       [&banco](const char *b) { return banco == QLatin1String(b); });
}

// The message, then the silent abort that ends the whole command.
[[noreturn]] void recusarRemessa(const QString &mensagem)
{
    MsgErro(QStringLiteral("Erro"), mensagem);
    rtl::Abort();
}

// Draws the remittance number (stored at once, it stays drawn when the
// writing then fails) and calls the bank's writer with the chosen file.
bool gerarRemessa(const QString &Arquivo, int Codigo, TRADuLayoutRemessa layout)
{
    if (!TestaCamposObrigatorios())
        return false;
    const QString banco = BolConfig.Conta.Banco;
    const bool doComponente = banco == QLatin1String("097") || banco == QLatin1String("070");
    void (*gera)(const QString &, int) = nullptr;
    if (!doComponente) {
        const TVXBolEscritorRemessa *escritor = EscritorRemessa(banco);
        gera = !escritor        ? nullptr
               : layout == c400 ? escritor->GeraRemessa400
                                : escritor->GeraRemessa240;
        if (!gera)
            recusarRemessa(
                QStringLiteral("A remessa do banco %1 ainda não está disponível nesta versão!").arg(banco));
    }

    const int numero = bol_numerorem(true, Codigo);
    TRADuBoleto &componente = BolComponente();
    const QFileInfo info(Arquivo);
    componente.RemoveAcentosArqRemessa = true;
    componente.DirArqRemessa = info.absolutePath();
    componente.NomeArqRemessa = info.fileName();
    componente.LayoutRemessa = layout;
    if (doComponente)
        componente.GerarRemessa(numero);
    else
        gera(Arquivo, numero);
    return true;
}

// The save dialog's filter in Qt's form: "Arquivo de remessa (*.rem)".
QString filtroQt(const QString &filtro)
{
    const qsizetype barra = filtro.indexOf(QLatin1Char('|'));
    if (barra < 0)
        return filtro;
    return filtro.left(barra) + QStringLiteral(" (") + filtro.mid(barra + 1) + QLatin1Char(')');
}

} // namespace

namespace vxboleto {

TNomeRemessa NomeRemessa(const QString &Padrao, int Numero, const QDate &Hoje)
{
    traceRemessa("NomeRemessa", 300);
    TNomeRemessa r;
    if (Padrao.trimmed().isEmpty())
        return r;
    const qsizetype ponto = Padrao.indexOf(QLatin1Char('.'));
    QString nome = ponto < 0 ? Padrao : Padrao.left(ponto);
    // Longer runs first, so a run of five takes a five-digit number; runs of
    // one or two are left to the date step.
    for (int largura = 12; largura >= 3; --largura)
        nome.replace(QString(largura, QLatin1Char('N')),
                     QStringLiteral("%1").arg(Numero, largura, 10, QLatin1Char('0')));
    // The month code goes in quoted: unquoted, the date step would read
    // November's "N" as the minute and December's "D" as the day.
    static const char kMeses[] = "123456789OND";
    nome.replace(QStringLiteral("[SM]"),
                 QStringLiteral("\"%1\"").arg(QLatin1Char(kMeses[std::clamp(Hoje.month(), 1, 12) - 1])));
    nome = rtl::FormatDateTime(nome, QDateTime(Hoje, QTime(0, 0)));
    if (ponto >= 0)
        nome += Padrao.mid(ponto);
    r.Nome = nome;
    const qsizetype pontoNome = nome.indexOf(QLatin1Char('.'));
    r.Filtro = pontoNome >= 0 ? QStringLiteral("Arquivo de remessa|*") + nome.mid(pontoNome)
                              : QStringLiteral("Arquivo de texto|*.txt");
    return r;
}

} // namespace vxboleto

bool bol_remessa(int Codigo)
{
    traceRemessa("bol_remessa", 320);
    // The proposed number: the stored one + 1, drawn only once the file is chosen.
    const int numero = bol_numerorem(false, Codigo) + 1;
    bol_lerconfig(Codigo);

    QFileDialog dialogo;
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    if (!BolConfig.FormatoNomeRemessa.trimmed().isEmpty()) {
        const vxboleto::TNomeRemessa proposto =
            vxboleto::NomeRemessa(BolConfig.FormatoNomeRemessa, numero, rtl::Date());
        dialogo.setNameFilter(filtroQt(proposto.Filtro));
        dialogo.selectFile(proposto.Nome);
    }
    if (ui::execModal(dialogo) != QDialog::Accepted)
        return false;
    const QString arquivo = dialogo.selectedFiles().value(0);
    if (arquivo.isEmpty())
        return false;

    bool gerado = false;
    if (BolConfig.Layout == QLatin1String("CNAB240"))
        gerado = GeraRemessa240(arquivo, Codigo);
    else if (BolConfig.Layout == QLatin1String("CNAB400"))
        gerado = GeraRemessa400(arquivo, Codigo);
    if (gerado) {
        MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído!"));
        return true;
    }
    MsgErro(QStringLiteral("Erro"), QStringLiteral("Erro ao gerar arquivo de remessa!"));
    return false;
}

bool GeraRemessa400(const QString &Arquivo, int Codigo)
{
    traceRemessa("GeraRemessa400", 360);
    if (!bancoNaLista(BolConfig.Conta.Banco, kBancosCnab400))
        recusarRemessa(
            QStringLiteral("Formato CNAB 400 não configurado no sistema para este banco, tente utilizar o "
                           "formato CNAB 240!"));
    return gerarRemessa(Arquivo, Codigo, c400);
}

bool GeraRemessa240(const QString &Arquivo, int Codigo)
{
    traceRemessa("GeraRemessa240", 380);
    const QString &banco = BolConfig.Conta.Banco;
    if (banco == QLatin1String("320"))
        recusarRemessa(QStringLiteral(
            "O BICBANCO / CCB Banco não suporta formato CNAB 240, tente utilizar o formato CNAB 400!"));
    if (banco == QLatin1String("004"))
        recusarRemessa(QStringLiteral(
            "O BANCO DO NORDESTE não suporta formato CNAB 240, tente utilizar o formato CNAB 400!"));
    if (banco == QLatin1String("422"))
        recusarRemessa(
            QStringLiteral("O BANCO SAFRA não suporta formato CNAB 240, tente utilizar o formato CNAB 400!"));
    if (!bancoNaLista(banco, kBancosCnab240))
        recusarRemessa(
            QStringLiteral("Formato CNAB 240 não configurado no sistema para este banco, tente utilizar o "
                           "formato CNAB 400!"));
    return gerarRemessa(Arquivo, Codigo, c240);
}

bool TestaCamposObrigatorios()
{
    traceRemessa("TestaCamposObrigatorios", 400);
    const QString &banco = BolConfig.Conta.Banco;
    if (!bancoNaLista(banco, kBancosComCamposObrigatorios))
        return true;
    const TVXBolEscritorRemessa *escritor = EscritorRemessa(banco);
    // A bank whose unit is not built yet has nothing to check; its writer
    // call tells so.
    return !escritor || !escritor->CamposObrigatorios || escritor->CamposObrigatorios();
}
