#pragma once
// Text-scanning reader beneath every document and answer reader of the fiscal
// library. It builds no tree: it cuts blocks out of the document text by tag
// names, keeps the block of each nesting level, and reads element and
// attribute values of the block extracted last by searching for tag texts.
// What it finds, and what it misses, is the contract the document readers are
// written against: the first occurrence wins, a block ends at the first end
// tag of its name (so a nested element of the same name ends it early), block
// tags match with case, field tags without. Whatever the input, a missing or
// truncated element reads as empty; only the conversions named below throw.
#include "dfegerador.h" // TdfeTipoCampo
#include "radudfeexception.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>

class TLeitor
{
  public:
    TLeitor();

    QString Arquivo; // the whole document text
    QString Grupo;   // the block that rCampo and rAtributo search; readers may set it
    // Entry 0 is a copy of Arquivo (refreshed by every extraction), entry n
    // (1 to 10) the block extracted last at level n.
    QStringList Niveis;
    // Decimal fields hold integers with implied decimals ("123456" is 1234.56).
    bool FloatIsIntString = false;

    // Lets go of the document and every block cut from it (the levels keep
    // their number), so a reader kept with its document holds no copy of it.
    void Esvaziar();

    // Tells the reader that Arquivo, from position de on, is a copy of Texto
    // from position inicio on, and that its first de characters hold no
    // "<": Arquivo and the blocks cut from it are then answered by Texto's
    // index, when Texto has one, instead of being indexed again. Without
    // effect when Arquivo's start holds a "<" or the copy does not fit in
    // Texto. It holds until Arquivo's text changes.
    void ArquivoCopiadoDe(qsizetype de, const QString &Texto, qsizetype inicio);

    // Loads a file into Arquivo, every line followed by CR LF. The text is
    // UTF-8 (a byte-order mark is honoured); a file that is no valid UTF-8 is
    // read as Windows-1252. Throws rtl::Exception when the file cannot be opened.
    bool CarregarArquivo(const QString &NomeArquivo);

    // Extracts the item-th block (from 1) between <TagInicio ...> and
    // </TagFim> (TagFim empty: TagInicio) from the block of level nivel - 1,
    // stores it as level nivel and as Grupo and returns it. Not found: returns
    // empty, Grupo empty, the level keeps its previous block. nivel runs from
    // 1 to 10; any other level throws rtl::Exception.
    QString rExtrai(int nivel, const QString &TagInicio, const QString &TagFim = QString(), int item = 1);

    // Where a walk over the blocks of one tag stands: how many end tags of
    // the block it cuts from lie behind it and where the last of them ends.
    // Reusable for any walk; it starts afresh when the block or the tag
    // changes.
    class TMarca
    {
        friend class TLeitor;
        QString pai;   // the block walked (held, so that its storage identifies it)
        QString fecho; // the end tag counted
        int fechos = 0;
        qsizetype posicao = 0;
        bool esgotado = false; // no end tag stands after posicao
    };
    // The continuing form: cuts exactly the block rExtrai(nivel, TagInicio,
    // TagFim, item) cuts, with the same effects on Grupo and the levels, but
    // resumes from where marca stands when the item comes at or after it,
    // instead of skipping the item - 1 blocks before it from the start. A
    // list of n blocks walked with one marca is read once, not n times.
    QString rExtrai(int nivel, const QString &TagInicio, const QString &TagFim, int item, TMarca &marca);
    // Walks a list: calls cadaUm once per block of Tag in the block of level
    // nivel - 1, in order, the k-th call with the block that rExtrai(nivel,
    // Tag, "", k) cuts as Grupo and level nivel, through the continuing form
    // (one pass, however long the list). Stops at the first missing block.
    void ParaCada(int nivel, const QString &Tag, const std::function<void()> &cadaUm);

    // Value of the first element TAG of Grupo, tag compared without case.
    // With TAGparada, an element that lies after the start tag <TAGparada>
    // counts as absent. Missing: empty text, 0, the empty date (an invalid
    // QDate / QDateTime) or midnight. Date types give a QDate, date-time types
    // a QDateTime, time types a QTime, integers qint32 / qint64, decimals a
    // double; a date-time with a UTC offset ("Z", "-03:00") keeps it. Throws
    // rtl::EConvertError for a date or time text whose parts are no numbers
    // or no valid date or time, and ERADuException for tcBoolStr, tcStrOrig,
    // tcNumStr and tcDe1, which cannot be read, and for a text (tcStr, as for
    // attributes) with a reference to a character XML forbids (ParseText).
    QVariant rCampo(TdfeTipoCampo Tipo, const QString &TAG, const QString &TAGparada = QString()) const;
    // "CNPJ" as text; when that is blank, "CPF".
    QString rCampoCNPJCPF(const QString &TAGparada = QString()) const;
    // Text of the attribute in Grupo, searched from the first occurrence of
    // Tag when given; entities decoded; empty text when absent.
    QVariant rAtributo(const QString &Atributo, const QString &Tag = QString()) const;

    // "Tag <TAG> com conteúdo inválido. <texto>": what a reader throws for an
    // element whose text its type cannot take.
    static ERADuException ConteudoInvalido(const QString &TAG, const QString &Texto);

    // 1-based position of the attribute name in Texto from Inicio: Atributo
    // itself when it ends in "=", else Atributo + "=", else Atributo + " ";
    // 0 when absent.
    static qsizetype PosAtributo(const QString &Atributo, const QString &Texto, qsizetype Inicio);
    // 1-based position of the last occurrence of SubTexto in Texto; 0 when none.
    static qsizetype PosLast(const QString &SubTexto, const QString &Texto);

  private:
    QString extrair(int nivel, const QString &TagInicio, const QString &TagFim, int item, TMarca *marca);

    // Where each element of a block starts and ends, gathered in one pass
    // when a block is read a second time; rCampo answers from it while
    // Grupo is the same block. Copies of the reader share it.
    struct TIndice;
    mutable std::shared_ptr<TIndice> m_indice;

    // A text and what of it the reader reads: the text without its comments
    // and processing instructions (dfeutil::SemComentarios), which are no
    // part of a document. Entry 0 is for Arquivo, entry n for the block of
    // level n, the last one for Grupo; a block cut by the reader is known to
    // hold none. Each holds its texts, so that their storage identifies them.
    struct TLido
    {
        QString fonte;
        QString lido;
    };
    mutable std::array<TLido, 12> m_lidos;
    const QString &lido(const QString &texto, std::size_t entrada) const;
    const QString &grupoLido() const;
};
