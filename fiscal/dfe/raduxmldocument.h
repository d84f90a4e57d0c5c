#pragma once
// A small DOM reader over libxml2 for the answers that are read as a tree:
// parse a text, take the root element, its attributes, the first child or
// every child of a name, and an element's content as text, integer or
// date-time. Names are compared without their namespace prefix. The parser
// reads no network resource, loads no DTD and substitutes no entity of a
// DTD (the five predefined ones are still decoded).
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

struct _xmlNode;
struct _xmlDoc;

// One element of a parsed document; valid while its document lives. A null
// node (not found) answers empty to everything.
class TRADuXmlNode
{
  public:
    TRADuXmlNode() = default;

    bool isNull() const { return m_no == nullptr; }
    explicit operator bool() const { return m_no != nullptr; }

    // Local name, without prefix.
    QString Nome() const;
    // Trimmed text of the attribute; empty when absent.
    QString Atributo(const QString &nome) const;
    // The first child element of that name; null when there is none.
    TRADuXmlNode PrimeiroFilho(const QString &nome) const;
    // Every child element of that name, in document order.
    QList<TRADuXmlNode> Filhos(const QString &nome) const;

    // The trimmed text of the element (entities decoded).
    QString Conteudo() const;
    // The digits of the text as a number; 0 when it has none. A number too
    // large for 32 bits raises rtl::EConvertError.
    int ConteudoInteiro() const;
    // An ISO date with an optional time part after "T" or a blank; an offset
    // after the time is left out (the time stays as written). Empty text: the
    // invalid date-time. A text that is no such date raises rtl::EConvertError.
    QDateTime ConteudoDataHora() const;

    // The same conversions on the first child of that name (absent: empty, 0,
    // the invalid date-time).
    QString Texto(const QString &filho) const { return PrimeiroFilho(filho).Conteudo(); }
    int Inteiro(const QString &filho) const { return PrimeiroFilho(filho).ConteudoInteiro(); }
    QDateTime DataHora(const QString &filho) const { return PrimeiroFilho(filho).ConteudoDataHora(); }

  private:
    friend class TRADuXmlDocument;
    explicit TRADuXmlNode(_xmlNode *no) : m_no(no) {}
    _xmlNode *m_no = nullptr;
};

class TRADuXmlDocument
{
  public:
    TRADuXmlDocument();
    ~TRADuXmlDocument();
    TRADuXmlDocument(const TRADuXmlDocument &) = delete;
    TRADuXmlDocument &operator=(const TRADuXmlDocument &) = delete;

    // Parses the text (as UTF-8, whatever its declaration says). A text that
    // is not well-formed XML raises ERADuException with the parser's message,
    // one with a DTD (the services' answers carry none) the text
    // dfeutil::RespostaComDTD; the previous document is dropped either way.
    void LoadFromXml(const QString &xml);
    // The root element; null before a successful load.
    TRADuXmlNode Root() const;

  private:
    struct Liberar
    {
        void operator()(_xmlDoc *doc) const;
    };
    std::unique_ptr<_xmlDoc, Liberar> m_doc;
};
