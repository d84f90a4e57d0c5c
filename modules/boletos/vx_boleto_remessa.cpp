// The remittance dispatch: the proposed file name, the save dialog, the
// layouts each bank accepts and the call of the bank's writer with a
// remittance number that is kept only when the file was written.
#include "vx_boleto_remessa.h"

#include "vx_boleto.h"
#include "vx_boleto_banco.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/ui/modal.h"
#include "vx_dialog.h"
#include "vx_trataerros.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>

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

// The file is written under a name of its own beside the chosen one and put
// in its place only once the number is committed: a commit that fails leaves
// no file whose number the next run would draw again. The draft keeps the
// whole chosen name ("CB171200.REM" is written as "~CB171200.REM.tmp", or
// "~CB171200.REM~1.tmp" when that one is taken), so a draft left behind can
// still be finished under it.
QString nomeTemporarioRemessa(const QString &Arquivo)
{
    const QFileInfo info(Arquivo);
    for (int n = 0;; ++n) {
        const QString nome = info.absolutePath() + QStringLiteral("/~") + info.fileName() +
                             (n > 0 ? QStringLiteral("~") + QString::number(n) : QString()) +
                             QStringLiteral(".tmp");
        if (!QFileInfo::exists(nome))
            return nome;
    }
}

// Moves the file into place, replacing a file of that name in one step: a
// failure leaves both as they were.
bool moverRemessa(const QString &De, const QString &Para)
{
    std::error_code erro;
    std::filesystem::rename(QFile::encodeName(De).toStdString(), QFile::encodeName(Para).toStdString(), erro);
    return !erro;
}

void colocarRemessa(const QString &Temporario, const QString &Arquivo)
{
    if (!QFileInfo::exists(Temporario))
        return; // a writer that wrote nothing has already said why
    if (!moverRemessa(Temporario, Arquivo))
        throw rtl::Exception(
            QStringLiteral("Não foi possível gravar o arquivo de remessa \"%1\".").arg(Arquivo));
}

// Draws the remittance number in this run's unit of work and calls the
// writer. The number is kept (the unit committed) only when the writer
// returns; a writer that aborts or raises leaves the counter as it was. The
// row stays locked meanwhile, so a second workstation waits and then draws
// the next number.
bool gerarRemessa(const QString &Arquivo, int Codigo, TRADuLayoutRemessa layout)
{
    if (!TestaCamposObrigatorios())
        return false;
    TVXDBManager *m = VXDBManager();
    if (!m->Database || !m->Transaction)
        throw vxdb::EDatabaseError(QStringLiteral("Database manager without database or transaction"));
    constexpr int kTentativas = 5;
    for (int tentativa = 1;; ++tentativa) {
        vxdb::UnitOfWork unidade(*m->Transaction);
        int numero = 0;
        try {
            numero = bol_numerorem(true, Codigo);
        } catch (const vxdb::EDatabaseError &e) {
            // The other workstation committed the row first: draw again, in
            // a unit of our own only.
            if (unidade.Nested() || !vxboleto::ConflitoDeAtualizacao(e) || tentativa == kTentativas)
                throw;
            continue;
        }

        const QString temporario = nomeTemporarioRemessa(Arquivo);
        // Until the number is committed the file is only a draft.
        bool entregue = false;
        auto limpar = qScopeGuard([&] {
            if (!entregue)
                QFile::remove(temporario);
        });
        TRADuBoleto &componente = BolComponente();
        const QFileInfo info(temporario);
        componente.RemoveAcentosArqRemessa = true;
        componente.DirArqRemessa = info.absolutePath();
        componente.NomeArqRemessa = info.fileName();
        componente.LayoutRemessa = layout;

        const QString banco = BolConfig.Conta.Banco;
        if (banco == QLatin1String("097") || banco == QLatin1String("070")) {
            componente.GerarRemessa(numero);
        } else {
            const TVXBolEscritorRemessa *escritor = EscritorRemessa(banco);
            const auto gera = !escritor        ? nullptr
                              : layout == c400 ? escritor->GeraRemessa400
                                               : escritor->GeraRemessa240;
            if (!gera)
                recusarRemessa(QStringLiteral("A remessa do banco %1 ainda não está disponível nesta versão!")
                                   .arg(banco));
            gera(temporario, numero);
        }
        // Put in place once the number is committed: at this unit's commit,
        // or at the outer one's when this run joined it.
        m->Transaction->RunAfterCommit([temporario, Arquivo] { colocarRemessa(temporario, Arquivo); });
        unidade.CommitRetaining();
        entregue = true;
        return true;
    }
}

// The save dialog's filter in Qt's form: "Arquivo de remessa (*.rem)".
QString filtroQt(const QString &filtro)
{
    const qsizetype barra = filtro.indexOf(QLatin1Char('|'));
    if (barra < 0)
        return filtro;
    return filtro.left(barra) + QStringLiteral(" (") + filtro.mid(barra + 1) + QLatin1Char(')');
}

// ---- drafts a run left behind ---------------------------------------------------------

// Where the header of each bank's CNAB 400 file keeps the remittance number;
// the bank's code is in 77-79 of every one. The banks not listed write none.
struct TNumeroNoHeader400
{
    const char *Banco;
    int Inicio;
    int Largura;
};
constexpr TNumeroNoHeader400 kNumeroNoHeader400[] = {
    {"001", 101, 7}, {"085", 101, 7}, {"097", 101, 7}, {"104", 390, 5}, {"237", 111, 7},
    {"320", 109, 7}, {"389", 390, 5}, {"422", 392, 3}, {"748", 111, 7}, {"756", 101, 7}};
// The CNAB 240 file header has the bank in 1-3 and the number in 158-163,
// except in the files of these banks, which keep no number there.
constexpr const char *kSemNumeroNoHeader240[] = {"341", "756"};

// What the first record of a remittance file tells: the bank's code as the
// bank's layout writes it and, where the layout keeps it, the number.
struct THeaderRemessa
{
    QString Banco;
    std::optional<int> Numero;
    int Largura = 0; // of the number's field
};

std::optional<THeaderRemessa> lerHeaderRemessa(const QString &Arquivo)
{
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray linha = f.readLine(1024);
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    // Codes and numbers are plain digits: the positions are the bytes'.
    const QString h = QString::fromLatin1(linha);
    const auto campo = [&h](int inicio, int largura) { return h.mid(inicio - 1, largura); };
    THeaderRemessa r;
    int inicio = 0;
    if (h.size() == 400 && h.startsWith(QLatin1String("01"))) {
        r.Banco = campo(77, 3);
        for (const TNumeroNoHeader400 &n : kNumeroNoHeader400)
            if (r.Banco == QLatin1String(n.Banco)) {
                inicio = n.Inicio;
                r.Largura = n.Largura;
            }
    } else if (h.size() == 240 && campo(4, 5) == QLatin1String("00000")) {
        r.Banco = campo(1, 3);
        if (!bancoNaLista(r.Banco, kSemNumeroNoHeader240)) {
            inicio = 158;
            r.Largura = 6;
        }
    } else if (h.size() == 39 && h.startsWith(QLatin1String("DCB"))) {
        r.Banco = QStringLiteral("070"); // BRB's header: no bank code, no number
    } else {
        return std::nullopt;
    }
    bool ok = false;
    const int numero = inicio > 0 ? campo(inicio, r.Largura).toInt(&ok) : 0;
    if (ok)
        r.Numero = numero;
    return r;
}

// The bank's code in its files: configuration 105 writes Caixa's 104.
QString bancoNoHeader(const QString &Banco)
{
    return Banco == QLatin1String("105") ? QStringLiteral("104") : Banco;
}

// A field narrower than the number keeps its first digits (Safra's three):
// once the numbers outgrow the field, the draft's number is not known.
std::optional<int> numeroDoRascunho(int Lido, int Largura, int Ultima)
{
    qint64 modulo = 1;
    for (int i = 0; i < Largura; ++i)
        modulo *= 10;
    if (qint64(Ultima) + 1 < modulo)
        return Lido;
    return std::nullopt;
}

// The name a draft was to take: "~CB171200.REM.tmp" and "~CB171200.REM~1.tmp"
// give "CB171200.REM". Drafts of the earlier form dropped the extension
// ("~CB171200.tmp"); they take the extension of the configuration's pattern,
// which the proposed name always carries unchanged. Empty when the name is
// no draft's.
QString nomeDoRascunho(const QString &Rascunho, const QString &Padrao)
{
    static const QRegularExpression kRascunho(QStringLiteral("^~(.+?)(~\\d+)?\\.tmp$"));
    const QRegularExpressionMatch m = kRascunho.match(Rascunho);
    if (!m.hasMatch())
        return {};
    QString nome = m.captured(1);
    const qsizetype ponto = Padrao.indexOf(QLatin1Char('.'));
    if (!nome.contains(QLatin1Char('.')) && ponto >= 0)
        nome += Padrao.mid(ponto);
    return nome;
}

QString nativo(const QString &Arquivo)
{
    return QDir::toNativeSeparators(Arquivo);
}

void descartarRascunho(const QString &Rascunho)
{
    if (!QFile::remove(Rascunho))
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Não foi possível apagar o arquivo \"%1\".").arg(nativo(Rascunho)));
}

// Names to the clerk each draft that a run of the configured bank left in the
// folder of `Arquivo`, one question each. A draft whose number is stored is a
// remittance the bank has not got: it can be finished under its name or
// discarded. One whose number was never stored is no remittance (the next
// run draws that number again): it can only be discarded. Whatever is not
// answered stays. False when a draft was finished under the name chosen for
// this run, which must then not go on and replace it.
bool tratarRascunhos(const QString &Arquivo, int Codigo)
{
    traceRemessa("tratarRascunhos", 330);
    const QString banco = bancoNoHeader(BolConfig.Conta.Banco);
    const QString escolhido = QFileInfo(Arquivo).absoluteFilePath();
    const QDir pasta = QFileInfo(Arquivo).absoluteDir();
    const int ultima = bol_numerorem(false, Codigo);
    const QString titulo = QStringLiteral("Remessa não concluída");
    const QString concluir = QStringLiteral("CONCLUIR");
    const QString descartar = QStringLiteral("DESCARTAR");
    bool seguir = true;
    for (const QFileInfo &info :
         pasta.entryInfoList({QStringLiteral("~*.tmp")}, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString nome = nomeDoRascunho(info.fileName(), BolConfig.FormatoNomeRemessa);
        const std::optional<THeaderRemessa> header = lerHeaderRemessa(info.absoluteFilePath());
        if (nome.isEmpty() || !header || header->Banco != banco)
            continue;
        const QString rascunho = info.absoluteFilePath();
        const std::optional<int> numero =
            header->Numero ? numeroDoRascunho(*header->Numero, header->Largura, ultima) : std::nullopt;

        if (numero && *numero > ultima) {
            if (MsgPerguntaAviso(
                    titulo, QStringLiteral("O arquivo %1 é de uma remessa do banco %2 que não foi concluída.")
                                    .arg(nativo(rascunho), BolConfig.Conta.Banco) +
                                QLatin1Char('\n') +
                                QStringLiteral("O número %1 desta remessa não chegou a ser registrado no "
                                               "sistema: o arquivo não é uma remessa e não pode ser "
                                               "enviado ao banco, apenas descartado.")
                                    .arg(*numero) +
                                QLatin1Char('\n') + QStringLiteral("Deseja descartar o arquivo agora?") +
                                QLatin1Char('\n') +
                                QStringLiteral("Caso clique em NÃO o arquivo ficará como está.")) == 1)
                descartarRascunho(rascunho);
            continue;
        }

        const QString destino = pasta.absoluteFilePath(nome);
        const bool existe = QFileInfo::exists(destino);
        QString texto =
            QStringLiteral("O arquivo %1 é de uma remessa do banco %2 que não foi concluída.")
                .arg(nativo(rascunho), BolConfig.Conta.Banco) +
            QLatin1Char('\n') +
            (numero
                 ? QStringLiteral("A remessa número %1 já foi registrada no sistema, mas o banco só a "
                                  "recebe com o arquivo gravado como %2.")
                       .arg(QString::number(*numero), nome)
                 : QStringLiteral("O banco só recebe esta remessa com o arquivo gravado como %1.").arg(nome));
        if (existe)
            texto += QLatin1Char('\n') +
                     QStringLiteral("Atenção: já existe um arquivo %1, que será substituído se a remessa for "
                                    "concluída.")
                         .arg(nome);
        texto += QLatin1Char('\n') + QStringLiteral("O que você deseja fazer? (selecione abaixo)") +
                 QLatin1Char('\n') + QStringLiteral("Caso clique em NÃO o arquivo ficará como está.");
        MsgListaItens = QStringList{QStringLiteral("Concluir a remessa como %1").arg(nome),
                                    QStringLiteral("Descartar o arquivo")};
        MsgListaValores = QStringList{concluir, descartar};
        // Replacing a file is never the choice made without choosing.
        MsgListaPadrao = existe ? QString() : concluir;
        MsgListaEscolhido.clear();
        if (MsgPerguntaAviso(titulo, texto, true) != 1)
            continue;
        if (MsgListaEscolhido == descartar) {
            descartarRascunho(rascunho);
        } else if (MsgListaEscolhido == concluir) {
            if (!moverRemessa(rascunho, destino))
                MsgErro(QStringLiteral("Erro"),
                        QStringLiteral("Não foi possível gravar o arquivo de remessa \"%1\".")
                            .arg(nativo(destino)));
            else if (destino == escolhido)
                seguir = false;
        }
    }
    if (!seguir)
        MsgAviso(
            QStringLiteral("Aviso"),
            QStringLiteral("A remessa concluída foi gravada como %1, o nome escolhido para a nova remessa.")
                    .arg(nativo(escolhido)) +
                QLatin1Char('\n') + QStringLiteral("Gere a nova remessa com outro nome."));
    return seguir;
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
    // The proposed number: the stored one + 1, drawn for good only when the file is written.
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
    if (!tratarRascunhos(arquivo, Codigo))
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
