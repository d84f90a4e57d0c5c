#pragma once
// Streaming writer beneath every fiscal document and message writer: groups
// and leaf fields are appended to one text, each field formatted by its type,
// and every occurrence, size or content problem is collected as an alert line
// instead of stopping the document. Optionally fills a pipe-separated TXT
// rendering of the same calls from a layout.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

// Field types of the writer and the reader. The order is stored and shared.
enum TdfeTipoCampo : uint8_t {
    tcStr,    // text, trimmed
    tcInt,    // 32-bit integer, zero-padded to min
    tcDat,    // yyyy-mm-dd
    tcDatHor, // yyyy-mm-ddThh:nn:ss
    tcEsp,    // digits only, as text
    tcDe2,    // decimals with 2 places
    tcDe3,
    tcDe4,
    tcDe5,
    tcDe6,
    tcDe7,
    tcDe8,
    tcDe10,
    tcHor,        // hh:nn:ss
    tcDatCFe,     // yyyymmdd
    tcHorCFe,     // hhnnss
    tcDatVcto,    // dd/mm/yyyy
    tcDatHorCFe,  // yyyymmddhhnnss
    tcBoolStr,    // "true" / "false"
    tcStrOrig,    // text unchanged
    tcNumStr,     // text, zero-padded to min
    tcInt64,      // 64-bit integer
    tcDe1,        // decimals with 1 place
    tcDatDDMMAAAA // ddmmyyyy
};

// Decimal places of a decimal type (tcDe1 to tcDe10); 0 for every other type.
int CasasDecimaisDoTipo(TdfeTipoCampo tipo);

class TGeradorOpcoes
{
  public:
    QChar DecimalChar = QLatin1Char('.');
    bool SomenteValidar = false; // fields are checked but not written (groups still are)
    bool IdentarXML = false;     // one element per line, indented
    bool RetirarEspacos = true;  // runs of blanks in escaped text collapse to one
    bool RetirarAcentos = true;  // accents removed from escaped text
    int NivelIdentacao = 0;      // current indentation depth
    int TamanhoIdentacao = 3;    // blanks per level
    bool SuprimirDecimais = false;
    bool TagVaziaNoFormatoResumido = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QString QuebraLinha; // replaces line breaks inside escaped text
};

class TGerador
{
  public:
    TGerador() = default;

    QString ArquivoFormatoXML;
    QString ArquivoFormatoTXT;
    QStringList LayoutArquivoTXT; // empty: no TXT rendering
    QStringList ListaDeAlertas;
    QString TagNivel; // open groups as "<tag>" chain, for %TAGNIVEL%
    QString IDNivel;
    TGeradorOpcoes Opcoes;
    QString Prefixo;             // namespace prefix put before every tag
    QString IgnorarTagNivel;     // "|"-separated tag beginnings kept out of TagNivel
    QString IgnorarTagIdentacao; // "|"-separated tag beginnings that step indentation back

    // Start tag (TAG may carry attributes, or end in "/") or end tag (TAG
    // begins with "/"). Identar false keeps the indentation level.
    void wGrupo(const QString &TAG, const QString &ID = QString(), bool Identar = true);
    // One leaf element. ocorrencias: negative skips the call, 0 optional
    // (omitted when empty), 1 required (an empty element when empty), 2 and
    // more as 0. Throws rtl::EConvertError only for a date, time or boolean
    // type given a value that is none.
    void wCampo(TdfeTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max, int ocorrencias,
                const QVariant &valor, const QString &Descricao = QString(), bool ParseTextoXML = true,
                const QString &Atributo = QString());
    // "CNPJ" (ID1) or "CPF" (ID2) by the number of digits of CNPJCPF.
    void wCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF,
                       bool obrigatorio = true, bool PreencheZeros = true);
    // "CNPJ" for a Brazilian party (cPais 1058), an empty "CNPJ" otherwise.
    void wCampoCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio);
    void wAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta);
    // Text that already is XML, appended unchanged and unchecked.
    void wTexto(const QString &Texto);
    void GravarXML(const QString &Texto) { wTexto(Texto); }

    void DefinirIDNivel(const QString &ID);
    void wCampoTXT(const QString &TAG, const QString &valor);
    void AjustarLayoutTXT(const QString &Id);

  private:
    // The items of a "|"-separated list of tag beginnings, parsed again only
    // when the list text changes.
    struct ListaDePrefixos
    {
        QString fonte;
        QStringList itens;
        quint64 iniciais[2] = {0, 0}; // first characters below 128 of the items
        bool outrasIniciais = false;  // some item starts with a character above 127
        bool contem(const QString &tag, const QString &lista);
    };
    ListaDePrefixos m_ignorarNivel;
    ListaDePrefixos m_ignorarIdentacao;

    void escreverIdentacao();
};
