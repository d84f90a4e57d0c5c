/*
 * Prepares and checks what the NF-e operations need, then hands it to the operation objects in
 * TWebServices. The sending methods work on the component's shared notes and event batch, and fill
 * gaps in the events in place before anything goes out. Failures are reported through
 * GerarException, which may return, so a false result follows it. The remaining methods look up
 * the service table from the configured state, environment and layout version, sort status codes,
 * and build the texts of the NFC-e QR code and the contingency key. In those two texts the order
 * and width of the parts matter, because a hash or a check digit is computed over them.
 */
#include "radunfe.h"

#include "dfedatahora.h"
#include "dfenfe.h"
#include "dfeutil.h"
#include "radudfedanfereport.h"
#include "radudfeligacao.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"

#include <QCryptographicHash>
#include <algorithm>

namespace {

// Money with two decimals and a point, rounded half away from zero.
QString valorQRCodeNFe(rtl::Currency valor)
{
    // raw counts ten-thousandths: 12.345 is 123450, and (123450 + 50) / 100 gives 1235, written
    // "12.35". Negative values are rounded on their magnitude, because integer division cuts
    // towards zero.
    const int64_t raw = valor.raw();
    const int64_t centavos = raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
    const int64_t abs = centavos < 0 ? -centavos : centavos;
    // The sign is written apart from the digits: for -0.50 the whole part is 0 and would lose it.
    return QString::asprintf("%s%lld.%02lld", centavos < 0 ? "-" : "", static_cast<long long>(abs / 100),
                             static_cast<long long>(abs % 100));
}

// Hexadecimal of the text's bytes, two digits per byte.
QString hexQRCodeNFe(const QString &texto, bool minusculas)
{
    // toHex gives lower-case letters, so just the other case needs a conversion.
    const QString hex = QString::fromLatin1(texto.toUtf8().toHex());
    return minusculas ? hex : hex.toUpper();
}

QString versaoServicoNFe(double versao)
{
    // 4 becomes "4.00", with a point whatever the system's locale.
    return QString::number(versao, 'f', 2);
}

} // namespace

TRADuNFe::TRADuNFe(QObject *AOwner)
    : TRADuDFeComponente(AOwner), m_notasFiscais(std::make_unique<TNotasFiscais>(this))
{
    // Made in the body, when the notes, the event batch and the skipping request already exist,
    // because it receives this component.
    m_webServices = std::make_unique<TWebServices>(this);
}

TRADuNFe::~TRADuNFe()
{
    // The printer must not keep pointing at a component that is gone.
    radudfeligacao::Desligar(this, m_danfe, &TRADuDFeDANFeReport::RADuNFe,
                             &TRADuDFeDANFeReport::limparLigacao);
}

TRADuDFeDANFeReport *TRADuNFe::DANFE() const
{
    // The QPointer becomes null by itself when the printer is destroyed, so callers have to test
    // the result each time.
    return m_danfe.data();
}

void TRADuNFe::SetDANFE(TRADuDFeDANFeReport *AValue)
{
    radudfeligacao::Ligar(this, m_danfe, AValue, &TRADuDFeDANFeReport::RADuNFe,
                          &TRADuDFeDANFeReport::setRADuNFe);
}

void TRADuNFe::ImprimirEvento()
{
    if (!DANFE()) {
        GerarException(QStringLiteral("Componente DANFE não associado."));
        return;
    }
    DANFE()->ImprimirEVENTO(nullptr);
}

void TRADuNFe::setConfiguracoes(TConfiguracoesNFe &valor)
{
    // Passing the component's own tree is a no-op, which spares Assign from copying an object onto
    // itself.
    if (&valor != &Configuracoes())
        Configuracoes().Assign(valor);
}

QString TRADuNFe::NomeServicoToNomeSchema(const QString &NomeServico)
{
    bool ok = false;
    const TLayOutNFe layout = ServicoToLayOutNFe(ok, NomeServico);
    return ok ? SchemaNFeToStr(LayOutNFeToSchema(layout)) : QString();
}

QString TRADuNFe::GetNomeModeloDFe()
{
    return ModeloDFToPrefixo(Configuracoes().Geral().ModeloDF());
}

QString TRADuNFe::GetNameSpaceURI()
{
    return QStringLiteral("http://www.portalfiscal.inf.br/nfe");
}

// ---------------------------------------------------------------------------
// Operations that call the tax services

bool TRADuNFe::Enviar(const QString &ALote, bool AImprimir, bool ASincrono, bool AZipado)
{
    // Cleared before the checks, so that a refused batch does not leave the results of the
    // previous one to be read.
    WebServices().Enviar().Clear();
    WebServices().Retorno().Clear();

    const int quantidade = NotasFiscais().Count();
    if (quantidade == 0) {
        GerarException(QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
        return false;
    }
    if (quantidade > 50) {
        GerarException(QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. "
                                      "Quantidade atual: ") +
                       QString::number(quantidade));
        return false;
    }

    // Signing comes first so that validation sees the notes with their signatures, as they will be
    // sent.
    NotasFiscais().Assinar();
    NotasFiscais().Validar();
    const bool enviado = WebServices().Envia(ALote, ASincrono, AZipado);

    // Printing does not depend on enviado: in a partly rejected batch the confirmed notes are
    // still printed.
    if (AImprimir && DANFE())
        for (int i = 0; i < NotasFiscais().Count(); ++i)
            if (NotasFiscais().Items(i).Confirmada())
                NotasFiscais().Items(i).Imprimir();
    return enviado;
}

bool TRADuNFe::EnviarNumLote(qint64 ALote, bool AImprimir, bool ASincrono, bool AZipado)
{
    return Enviar(QString::number(ALote), AImprimir, ASincrono, AZipado);
}

bool TRADuNFe::EnviarEvento(qint64 AidLote)
{
    TInfEventoCollection &eventos = EventoNFe().InfEvento;
    if (eventos.Count() == 0) {
        GerarException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
        return false;
    }
    if (eventos.Count() > 20) {
        GerarException(QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. "
                                      "Quantidade atual: ") +
                       QString::number(eventos.Count()));
        return false;
    }

    // The events are completed in place, so values filled in here stay in EventoNFe after the
    // call, even when a later event makes it return early.
    TNFeEnvEvento &envio = WebServices().EnvEvento();
    envio.idLote = AidLote;
    for (int i = 0; i < eventos.Count(); ++i) {
        TInfEvento &ev = eventos.Items(i)->InfEvento;
        // Zero counts as not set and becomes the first event of its kind; other numbers are kept.
        if (ev.nSeqEvento == 0)
            ev.nSeqEvento = 1;
        // The configured environment replaces whatever the event held, also when no notes are
        // loaded.
        ev.tpAmb = Configuracoes().WebServices().Ambiente;
        if (NotasFiscais().Count() == 0)
            continue;

        // Compared as bare digits, so a key written as "NFe35..." still finds the note whose NumID
        // starts with 35.
        const QString chave = dfeutil::SomenteDigitos(ev.chNFe);
        NotaFiscal *nota = nullptr;
        if (chave.isEmpty()) {
            nota = &NotasFiscais().Items(0);
        } else {
            for (int n = 0; n < NotasFiscais().Count() && !nota; ++n)
                if (NotasFiscais().Items(n).NumID() == chave)
                    nota = &NotasFiscais().Items(n);
        }
        // One event whose key matches no loaded note stops the whole batch, before anything is
        // sent. With no notes loaded this check is not reached.
        if (!nota) {
            GerarException(QStringLiteral("Não existe NFe com a chave [") + chave +
                           QStringLiteral("] carregada"));
            return false;
        }

        if (ev.CNPJ.trimmed().isEmpty())
            ev.CNPJ = nota->NFe().Emit.CNPJCPF;
        if (chave.isEmpty())
            ev.chNFe = nota->NumID();

        // The protocol is sought in rising order of cost: the event's own, the loaded note's, and
        // last a call to the service.
        if (ev.tpEvento == teCancelamento && ev.DetEvento.nProt.trimmed().isEmpty()) {
            ev.DetEvento.nProt = nota->NFe().ProcNFe.nProt.trimmed();
            if (ev.DetEvento.nProt.isEmpty()) {
                TNFeConsulta &consulta = WebServices().Consulta();
                // The key must be in the event by now, which is why an empty one is filled from
                // the note further up.
                consulta.setNFeChave(ev.chNFe);
                if (!consulta.Executar()) {
                    GerarException(consulta.Msg);
                    return false;
                }
                ev.DetEvento.nProt = consulta.Protocolo.trimmed();
            }
        }
    }

    const bool resultado = envio.Executar();
    if (!resultado)
        GerarException(envio.Msg);
    return resultado;
}

bool TRADuNFe::AdministrarCSC(const QString &ARaizCNPJ, TdfeIndOp AIndOP, int AIdCSC,
                              const QString &ACodigoCSC)
{
    // The operation object outlives the call, so what the service answered can be read from it
    // afterwards.
    TAdministrarCSCNFCe &adm = WebServices().AdministrarCSCNFCe();
    adm.RaizCNPJ = ARaizCNPJ;
    adm.indOp = AIndOP;
    adm.idCsc = AIdCSC;
    adm.codigoCsc = ACodigoCSC;
    const bool resultado = adm.Executar();
    if (!resultado)
        GerarException(adm.Msg);
    return resultado;
}

bool TRADuNFe::DistribuicaoDFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU,
                               const QString &ANSU, const QString &AchDFe)
{
    // The object is reused, so setting all five fields also wipes the criteria of the previous
    // search. After a search by NSU, a search by key passes an empty NSU, which would otherwise
    // still be there.
    TDistribuicaoDFe &dist = WebServices().DistribuicaoDFe();
    dist.cUFAutor = AcUFAutor;
    dist.CNPJCPF = ACNPJCPF;
    dist.ultNSU = AultNSU;
    dist.NSU = ANSU;
    dist.chNFe = AchDFe;
    const bool resultado = dist.Executar();
    if (!resultado)
        GerarException(dist.Msg);
    return resultado;
}

bool TRADuNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, QString(), QString());
}

bool TRADuNFe::DistribuicaoDFePorNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &ANSU)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, QString(), ANSU, QString());
}

bool TRADuNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AchNFe)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, QString(), QString(), AchNFe);
}

// ---------------------------------------------------------------------------
// Service table and schemas

QString TRADuNFe::UFServico()
{
    // Other emission forms, normal emission included, use the section of the configured state.
    switch (Configuracoes().Geral().FormaEmissao) {
    case teSVCAN:
        return QStringLiteral("SVC-AN");
    case teSVCRS:
        return QStringLiteral("SVC-RS");
    default:
        return Configuracoes().WebServices().UF();
    }
}

void TRADuNFe::LerServicoDeParams(TLayOutNFe LayOutServico, double &Versao, QString &URL, QString &Servico,
                                  QString &SoapAction)
{
    // Versao goes into the base lookup as the configured layout version and may come out changed.
    // The three texts are emptied first, so values from an earlier lookup cannot remain.
    Versao = VersaoDFToDbl(Configuracoes().Geral().VersaoDF());
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    TRADuDFe::LerServicoDeParams(GetNomeModeloDFe(), UFServico(), Configuracoes().WebServices().Ambiente,
                                 LayOutNFeToServico(LayOutServico), Versao, URL, Servico, SoapAction);
}

QString TRADuNFe::LerVersaoServico(TLayOutNFe LayOutServico)
{
    const double versao = TRADuDFe::LerVersaoDeParams(
        GetNomeModeloDFe(), Configuracoes().WebServices().UF(), Configuracoes().WebServices().Ambiente,
        LayOutNFeToServico(LayOutServico), VersaoDFToDbl(Configuracoes().Geral().VersaoDF()));
    return versaoServicoNFe(versao);
}

bool TRADuNFe::EhAutorizacao(TdfeVersaoDF AVersaoDF, TdfeModeloDF AModelo, int AcUF)
{
    // The exception is limited to NFC-e in layout 3.10: state code 13 gives false there, but true
    // with ve400, which falls through to the general rule.
    if (AModelo == moNFCe && AVersaoDF == ve310)
        return AcUF != 13;
    return AVersaoDF == ve310 || AVersaoDF == ve400;
}

QString TRADuNFe::GerarNomeArqSchema(TLayOutNFe LayOutServico, double VersaoServico)
{
    return LocalizarArquivoSchemaServico(LayOutNFeToServico(LayOutServico), VersaoServico);
}

QString TRADuNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico)
{
    QString nome = SchemaEventoToStr(ASchemaEventoNFe);
    // This event's schema name differs by document model, so the model's prefix is added to it.
    if (ASchemaEventoNFe == schEnvEPEC)
        nome += GetNomeModeloDFe();
    return NomeArquivoSchemaNaPasta(nome, VersaoServico);
}

// ---------------------------------------------------------------------------
// Status codes

bool TRADuNFe::CstatConfirmada(int AValue)
{
    switch (AValue) {
    case 100:
    case 110:
    case 150:
    case 301:
    case 302:
    case 303:
        return true;
    default:
        return false;
    }
}

bool TRADuNFe::CstatProcessado(int AValue)
{
    // Processed and confirmed share one list, so a code added to CstatConfirmada changes both
    // answers.
    return CstatConfirmada(AValue);
}

bool TRADuNFe::CstatCancelada(int AValue)
{
    // None of these codes is in the list of CstatConfirmada, so a status cannot count as confirmed
    // and cancelled at once.
    switch (AValue) {
    case 101:
    case 135:
    case 151:
    case 155:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// NFC-e QR code

TdfeVersaoQrCode TRADuNFe::AjustarVersaoQRCode(TdfeVersaoQrCode AVersaoQRCode, TdfeVersaoDF AVersaoXML)
{
    // Both the comparison and std::max go by the order of the enumerators, which therefore has to
    // rise with the version. A configured veqr000 becomes veqr100 here, while veqr200 is kept.
    if (AVersaoXML >= ve400)
        return std::max(AVersaoQRCode, veqr100);
    return veqr000;
}

QString TRADuNFe::GetURLQRCode(int CUF, TdfeTipoAmbiente TipoAmbiente, const QString &AChaveNFe,
                               const QString &Destinatario, const QDateTime &DataHoraEmissao,
                               rtl::Currency ValorTotalNF, rtl::Currency ValorTotalICMS,
                               const QString &DigestValue, double VersaoNFe)
{
    TGeralConfNFe &geral = Configuracoes().Geral();

    bool ok = false;
    // The adjusted version steers the rest: the address looked up, the padding of the token and
    // the layout of the query.
    const TdfeVersaoQrCode versaoQR = AjustarVersaoQRCode(geral.VersaoQRCode, DblToVersaoDF(ok, VersaoNFe));
    const QString uf = CUFtoUF(CUF);
    const QString urlBase = LerURLDeParams(QStringLiteral("NFCe"), uf, TipoAmbiente,
                                           QStringLiteral("URL-QRCode"), VersaoQrCodeToDbl(versaoQR));

    // Bare digits are needed because parts of the key are taken by position below.
    const QString chave = dfeutil::SomenteDigitos(AChaveNFe);
    const QString destinatario = Destinatario.trimmed();
    // The case has to be settled before hashing, since the hash covers these hexadecimal texts as
    // written. The hash itself is in capitals for every state.
    const bool minusculas = CUF == 35 || CUF == 41 || CUF == 50;
    const QString dhEmiHex = hexQRCodeNFe(dfedatahora::DataHoraComFuso(DataHoraEmissao, uf), minusculas);
    const QString digValHex = hexQRCodeNFe(DigestValue, minusculas);
    const QString ambiente = TpAmbToStr(TipoAmbiente);

    // Going through a number drops zeros in front: "000001" becomes "1" for veqr200 and is padded
    // back to "000001" for the other versions.
    const qint64 idToken = geral.IdCSC().toLongLong();
    const QString token = versaoQR == veqr200 ? QString::number(idToken)
                                              : QString::number(idToken).rightJustified(6, QLatin1Char('0'));
    // Without a security code of its own the test code is made from the key and the token.
    QString csc = geral.CSC();
    if (csc.isEmpty())
        csc = chave.mid(6, 8) + QStringLiteral("20") + chave.mid(2, 2) + token.mid(2, 4);
    const QString vNF = valorQRCodeNFe(ValorTotalNF);

    QString consulta;
    if (versaoQR == veqr200) {
        consulta = chave + QLatin1Char('|') + VersaoQrCodeToStr(versaoQR) + QLatin1Char('|') + ambiente +
                   QLatin1Char('|');
        // The key's parts before index 34 take 2 + 4 + 14 + 2 + 3 + 9 = 34 digits, so this is the
        // emission type. With 9, the day, total and digest are added, for example "05|12.35|" and
        // the digest; other keys go without them.
        if (chave.mid(34, 1) == QLatin1String("9")) {
            // Without a valid date the day is written as 30, so the field is not left empty.
            const int dia = DataHoraEmissao.isValid() ? DataHoraEmissao.date().day() : 30;
            consulta += QString::number(dia).rightJustified(2, QLatin1Char('0')) + QLatin1Char('|') + vNF +
                        QLatin1Char('|') + digValHex + QLatin1Char('|');
        }
    } else {
        // The older form uses named parameters. The recipient's parameter is left out altogether
        // when there is none, and the text ends in "&cIdToken=" so that the token can follow
        // directly.
        consulta = QStringLiteral("chNFe=") + chave + QStringLiteral("&nVersao=100&tpAmb=") + ambiente;
        if (!destinatario.isEmpty())
            consulta += QStringLiteral("&cDest=") + destinatario;
        consulta += QStringLiteral("&dhEmi=") + dhEmiHex + QStringLiteral("&vNF=") + vNF +
                    QStringLiteral("&vICMS=") + valorQRCodeNFe(ValorTotalICMS) + QStringLiteral("&digVal=") +
                    digValHex + QStringLiteral("&cIdToken=");
    }

    // The security code enters the hash but not the returned address. The hashed text must match
    // the one sent character for character, so a change to consulta has to be made before this
    // step.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash((consulta + token + csc).toLatin1(), QCryptographicHash::Sha1)
            .toHex()
            .toUpper());

    if (versaoQR == veqr200) {
        // The table's address may already end its path with "?p="; adding it again would break the
        // parameter.
        const QString prefixo = urlBase.contains(QLatin1String("?p=")) ? QString() : QStringLiteral("?p=");
        return urlBase + prefixo + consulta + token + QLatin1Char('|') + hash;
    }
    // An address that already has a query is continued with "&" instead of opening a second one.
    const QChar juncao = urlBase.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return urlBase + juncao + consulta + token + QStringLiteral("&cHashQRCode=") + hash;
}

QString TRADuNFe::GetURLConsultaNFCe(int CUF, TdfeTipoAmbiente TipoAmbiente, double VersaoNFe)
{
    bool ok = false;
    // Adjusted in the same way as in GetURLQRCode, so both addresses are looked up for the same
    // QR-code version.
    const TdfeVersaoQrCode versaoQR =
        AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, DblToVersaoDF(ok, VersaoNFe));
    return LerURLDeParams(QStringLiteral("NFCe"), CUFtoUF(CUF), TipoAmbiente,
                          QStringLiteral("URL-ConsultaNFCe"), VersaoQrCodeToDbl(versaoQR));
}

// ---------------------------------------------------------------------------
// Contingency key

bool TRADuNFe::CalcularDVChaveContingencia(const QString &ASemDV, int &Digito)
{
    // One weight per position: read from the right they run from 2 to 9 and start again.
    static constexpr char kPesos[] = "43298765432987654329876543298765432";
    int soma = 0;
    int digitos = 0;
    for (qsizetype i = 0; i < ASemDV.size() && i < 35; ++i) {
        const QChar c = ASemDV.at(i);
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value. Skipped characters still use up their weight, and they make the result
        // false.
        if (!c.isDigit() || c.unicode() > '9')
            continue;
        soma += (c.unicode() - '0') * (kPesos[i] - '0');
        ++digitos;
    }
    // A sum of 60 leaves 5 and gives 6. Remainders 0 and 1 would give 11 and 10, which do not fit
    // one digit, so they become 0.
    const int resto = soma % 11;
    Digito = resto <= 1 ? 0 : 11 - resto;
    return ASemDV.size() == 35 && digitos == 35;
}

QString TRADuNFe::GerarChaveContingencia(const TNFe &FNFe)
{
    const bool exterior = FNFe.Dest.enderDest.UF == QLatin1String("EX");
    QString uf;
    if (exterior)
        uf = QStringLiteral("99");
    else {
        // An outgoing note takes the recipient's municipality, other notes the issuer's. The first
        // two digits of the code are the state: 3550308 gives "35".
        const int cMun = FNFe.Ide.tpNF == tnSaida ? FNFe.Dest.enderDest.cMun : FNFe.Emit.enderEmit.cMun;
        uf = QString::number(cMun).left(2).rightJustified(2, QLatin1Char('0'));
    }

    // Emission types outside the four below keep "0", so the position is filled in either case.
    QString tpEmis = QStringLiteral("0");
    switch (FNFe.Ide.tpEmis) {
    case teContingencia:
    case teFSDA:
    case teSVCAN:
    case teSVCRS:
        tpEmis = TpEmisToStr(FNFe.Ide.tpEmis);
        break;
    default:
        break;
    }

    // A foreign recipient has no CNPJ or CPF; the "0" is padded to 14 zeros below.
    const QString documento = exterior ? QStringLiteral("0") : dfeutil::SomenteDigitos(FNFe.Dest.CNPJCPF);
    // Rounded from ten-thousandths to cents: 1234.50 is 12345000 and gives 123450, padded below to
    // "00000000123450".
    const int64_t centavos = (FNFe.Total.ICMSTot.vNF.raw() + 50) / 100;
    const QString dia = FNFe.Ide.dEmi.isValid()
                            ? QString::number(FNFe.Ide.dEmi.date().day()).rightJustified(2, QLatin1Char('0'))
                            : QStringLiteral("30");

    // State 2, emission type 1, document 14, total 14, two tax flags and day 2 make the 35 digits
    // the check-digit routine expects. A flag is 1 when the note has that tax and 2 when its total
    // is zero.
    const QString semDV = uf + tpEmis + documento.rightJustified(14, QLatin1Char('0')) +
                          QString::number(centavos).rightJustified(14, QLatin1Char('0')) +
                          (FNFe.Total.ICMSTot.vICMS.raw() != 0 ? QLatin1Char('1') : QLatin1Char('2')) +
                          (FNFe.Total.ICMSTot.vST.raw() != 0 ? QLatin1Char('1') : QLatin1Char('2')) + dia;
    int digito = 0;
    CalcularDVChaveContingencia(semDV, digito);
    return semDV + QString::number(digito);
}
