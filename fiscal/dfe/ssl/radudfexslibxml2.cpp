/*
 * Signs XML documents, checks their signatures and validates them against schemas with libxml2,
 * leaving digests and RSA work to the TDFeSSL facade. Signing parses a normalised text,
 * canonicalises the signed part, adds the signature template and fills it in; DigestValue has to
 * be in place before SignedInfo is canonicalised and signed. Checking repeats both steps on the
 * tree as received, using a separate TDFeSSL for the signer's certificate. Parsed schemas are
 * shared between threads through a map under a mutex, and a per-thread set of paths restricts
 * which files the schema parser may open.
 */
#include "radudfexslibxml2.h"
#include "radudfeschemaerro.h"

#include "dfeconversao.h"
#include "radudfeexception.h"
#include "radudfeutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cctype>
#include <cstring>
#include <mutex>

namespace dfexml {

namespace {

const char *const DSIG_NS = "http://www.w3.org/2000/09/xmldsig#";
const char *const DECLARACAO = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// No network, no DTD loading, no entity substitution; errors are read from
// the parser context, not printed.
const int OPCOES_LEITURA = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

QString texto(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// A null error or code 0 leaves erro as it was, so an error noted earlier survives. The message is
// trimmed because libxml2 ends its messages with a line feed.
void lerErro(const xmlError *e, ErroXml &erro)
{
    if (!e || e->code == 0)
        return;
    erro.tem = true;
    erro.codigo = e->code;
    erro.mensagem = QString::fromUtf8(e->message ? e->message : "").trimmed();
}

// Structured error handler of one call: keeps the last error.
void coletarErro(void *dados, xmlErrorPtr e)
{
    lerErro(e, *static_cast<ErroXml *>(dados));
}

QString declaracaoXml(const QString &xml)
{
    const qsizetype inicio = xml.indexOf(QLatin1String("<?xml"));
    if (inicio < 0 || !xml.left(inicio).trimmed().isEmpty())
        return {};
    const qsizetype fim = xml.indexOf(QLatin1String("?>"), inicio);
    return fim < 0 ? QString() : xml.mid(inicio, fim + 2 - inicio);
}

// Compares the local name, since libxml2 keeps the prefix apart in the node's namespace. A null ns
// accepts an element of any namespace; otherwise the namespace address must match too, whatever
// prefix the document uses.
bool nodeConfere(xmlNode *node, const QByteArray &nome, const char *ns)
{
    if (!node || node->type != XML_ELEMENT_NODE || nome != reinterpret_cast<const char *>(node->name))
        return false;
    if (!ns)
        return true;
    return node->ns && node->ns->href && qstrcmp(reinterpret_cast<const char *>(node->ns->href), ns) == 0;
}

// Depth-first search in document order that starts with inicio itself and returns the first match.
// inicio must not be null; LocalizarNode checks that.
xmlNode *localizar(xmlNode *inicio, const QByteArray &nome, const char *ns)
{
    if (nodeConfere(inicio, nome, ns))
        return inicio;
    for (xmlNode *c = inicio->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (xmlNode *r = localizar(c, nome, ns))
            return r;
    }
    return nullptr;
}

// Selection for one canonicalisation: apice is the top of the subtree to write, null for the whole
// document; excluir is a subtree to leave out, null for none.
struct Visibilidade
{
    xmlNode *apice;
    xmlNode *excluir;
};

// Callback libxml2 asks for each node: climbs from the node to the root until it meets excluir
// (hidden) or apice (visible). excluir is tested first, so it wins for a node that is both. A text
// inside apice climbs into it and is written; a sibling of apice never meets it and is not.
int visivel(void *dados, xmlNodePtr node, xmlNodePtr pai)
{
    const auto *v = static_cast<const Visibilidade *>(dados);
    // A namespace declaration is an xmlNs structure without a parent link, so its visibility is
    // that of the element carrying it.
    xmlNode *n = (node && node->type == XML_NAMESPACE_DECL) ? pai : node;
    for (xmlNode *p = n; p; p = p->parent) {
        if (p == v->excluir)
            return 0;
        if (p == v->apice)
            return 1;
    }
    // The climb ended at the top without meeting either node: visible only when the whole document
    // was asked for.
    return v->apice ? 0 : 1;
}

} // namespace

void LiberarDoc::operator()(xmlDoc *doc) const
{
    xmlFreeDoc(doc);
}

// Returns the base text alone when no error was noted; otherwise base "Erro: Schema inválido" with
// code 4 and message "x" gives "Erro: Schema inválido --> 4 - x".
QString ErroXml::Completar(const QString &textoBase) const
{
    if (!tem)
        return textoBase;
    return textoBase + QStringLiteral(" --> ") + Descricao();
}

// Code 0 marks a message written by this unit instead of libxml2, as in textoGrandeDemais, and is
// shown without a number.
QString ErroXml::Descricao() const
{
    if (codigo == 0)
        return mensagem;
    return QString::number(codigo) + QStringLiteral(" - ") + mensagem;
}

// Turns the caller's text into the exact UTF-8 bytes to be parsed and signed, with a UTF-8
// declaration and no line breaks, and remembers whether the caller had declared UTF-8 so that
// TextoAssinado can give back the same form.
TextoAssinar PrepararTexto(const QString &xml)
{
    TextoAssinar r;
    QString x = xml;
    // Only the first 50 characters are searched, in lower case; the usual declaration takes 38, so
    // it fits, and "utf-8" counts as much as "UTF-8".
    const QString inicio = x.left(50).toLower();
    const qsizetype enc = inicio.indexOf(QLatin1String("encoding"));
    r.declaravaUTF8 = enc >= 0 && inicio.indexOf(QLatin1String("utf-8"), enc) >= 0;
    if (!r.declaravaUTF8) {
        const QString decl = declaracaoXml(x);
        if (!decl.isEmpty())
            x.remove(x.indexOf(decl), decl.size());
        x.prepend(QLatin1String(DECLARACAO));
    }
    // Line breaks go before anything is digested: removing them afterwards
    // would change the signed content.
    x.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // After the CRLF pass, lone carriage returns become line feeds and then all line feeds go. No
    // blank takes their place: "a", line break, "b" becomes "ab", in text and between elements
    // alike.
    x.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    x.remove(QLatin1Char('\n'));
    r.utf8 = x.toUtf8();
    return r;
}

// Serialises the signed tree and takes the declaration off again unless the input declared UTF-8;
// TDFeSSL::Assinar then restores the caller's exact wording.
QString TextoAssinado(xmlDoc *doc, bool declaravaUTF8)
{
    QString r = QString::fromUtf8(SalvarXml(doc));
    if (!declaravaUTF8) {
        const QString decl = declaracaoXml(r);
        if (!decl.isEmpty())
            r.remove(r.indexOf(decl), decl.size());
    }
    return r;
}

// Parses UTF-8 bytes into a document the returned pointer owns; null on failure, with the parser's
// error in erro. erro is reset first, so nothing from an earlier call remains.
DocPtr LerXml(const QByteArray &utf8, ErroXml &erro)
{
    erro = ErroXml();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        return nullptr;
    // The explicit "UTF-8" overrides the encoding named in the declaration. That matters for text
    // converted from a QString, whose declaration may still name another one.
    xmlDoc *doc = xmlCtxtReadMemory(ctxt, utf8.constData(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
                                    OPCOES_LEITURA);
    // The error belongs to the context and has to be copied before the context is freed.
    if (!doc)
        lerErro(xmlCtxtGetLastError(ctxt), erro);
    xmlFreeParserCtxt(ctxt);
    return DocPtr(doc);
}

// Writes the document as UTF-8 with the fixed declaration in front. XML_SAVE_NO_DECL stops libxml2
// from adding a second declaration, and XML_SAVE_NO_EMPTY writes an empty element as a start and
// end tag pair instead of the short form.
QByteArray SalvarXml(xmlDoc *doc)
{
    xmlBufferPtr buf = xmlBufferCreate();
    xmlSaveCtxtPtr s = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY);
    xmlSaveDoc(s, doc);
    // Closing flushes the remaining output into the buffer, so it must come before the content is
    // read.
    xmlSaveClose(s);
    QByteArray r(DECLARACAO);
    r.append(reinterpret_cast<const char *>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    while (r.endsWith('\n'))
        r.chop(1);
    return r;
}

// Drops a namespace prefix and outer blanks: "ds:Signature" and "Signature" both give "Signature".
QString NomeLocal(const QString &nome)
{
    const qsizetype p = nome.indexOf(QLatin1Char(':'));
    return (p < 0 ? nome : nome.mid(p + 1)).trimmed();
}

// An empty name means inicio itself, and a null inicio gives null, so calls can be chained on the
// result of another search.
xmlNode *LocalizarNode(xmlNode *inicio, const QString &nome, const char *ns)
{
    if (!inicio)
        return nullptr;
    if (nome.trimmed().isEmpty())
        return inicio;
    return localizar(inicio, NomeLocal(nome).toUtf8(), ns);
}

// Finds the signature that belongs to infElement. Siblings after that element come first, then the
// last child of the root, then nodes after the root; null when none matches. In an NFe holding
// infNFe and Signature, infNFe is found and the Signature beside it returned.
xmlNode *LocalizarAssinatura(xmlDoc *doc, const QString &infElement)
{
    xmlNode *raiz = xmlDocGetRootElement(doc);
    if (!raiz)
        return nullptr;
    const QByteArray sig("Signature");
    xmlNode *info = nullptr;
    if (!infElement.trimmed().isEmpty()) {
        info = LocalizarNode(raiz, infElement);
        if (info && info->parent && info->parent->type == XML_ELEMENT_NODE) {
            // Walks back from the parent's last child, so when several signatures follow the
            // element, the last one is taken.
            for (xmlNode *c = info->parent->last; c && c != info; c = c->prev)
                if (nodeConfere(c, sig, DSIG_NS))
                    return c;
        }
        if (info)
            for (xmlNode *c = info->next; c; c = c->next)
                if (nodeConfere(c, sig, DSIG_NS))
                    return c;
    }
    if (nodeConfere(raiz->last, sig, DSIG_NS))
        return raiz->last;
    for (xmlNode *c = raiz->next; c; c = c->next)
        if (nodeConfere(c, sig, DSIG_NS))
            return c;
    return nullptr;
}

// Parses the template text, appends its nodes to docElement (to the root when the name is empty)
// and returns the first element added, which is the signature to fill in. The outer "a" element
// only makes the fragment a well-formed document for the parser.
xmlNode *AdicionarTemplateAssinatura(xmlDoc *doc, const QString &modelo, const QString &docElement)
{
    ErroXml erro;
    DocPtr tmp = LerXml((QStringLiteral("<a>") + modelo + QStringLiteral("</a>")).toUtf8(), erro);
    if (!tmp || !xmlDocGetRootElement(tmp.get()))
        throw VOVUrURaZazerurar(
            erro.Completar(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"")));
    xmlNode *alvo = xmlDocGetRootElement(doc);
    if (alvo && !docElement.trimmed().isEmpty())
        alvo = LocalizarNode(alvo, docElement);
    if (!alvo)
        throw VOVUrURaZazerurar(QStringLiteral("Nenhum elemento encontrado"));
    // tmp is freed on return, together with its nodes, so the tree is copied into doc before
    // anything is attached there.
    xmlNode *copia = xmlDocCopyNode(xmlDocGetRootElement(tmp.get()), doc, 1);
    if (!copia)
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao selecionar os elementos do XML."));
    xmlNode *primeiro = nullptr;
    for (xmlNode *c = copia->children; c;) {
        // Unlinking clears the node's next pointer, so the successor is saved first.
        xmlNode *prox = c->next;
        xmlUnlinkNode(c);
        xmlAddChild(alvo, c);
        if (!primeiro && c->type == XML_ELEMENT_NODE)
            primeiro = c;
        c = prox;
    }
    xmlFreeNode(copia);
    return primeiro;
}

// Returns the canonical form (inclusive C14N 1.0, without comments) of apice, or of the whole
// document when it is null, minus excluir. These bytes are what gets digested, so any change here
// alters every signature. Failure and an empty result both raise.
QByteArray Canonizar(xmlDoc *doc, xmlNode *apice, xmlNode *excluir)
{
    Visibilidade v{apice, excluir};
    xmlOutputBufferPtr out = xmlAllocOutputBuffer(nullptr);
    if (!out)
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao aplicar transformação C14N"));
    // The node stays in its document instead of being cut out: inclusive canonicalisation writes
    // the namespaces inherited from its ancestors on apice, as with an infNFe whose xmlns is
    // declared on NFe.
    const int r = xmlC14NExecute(doc, visivel, &v, XML_C14N_1_0, nullptr, 0, out);
    QByteArray canonico;
    if (r >= 0)
        canonico = QByteArray(reinterpret_cast<const char *>(xmlOutputBufferGetContent(out)),
                              static_cast<qsizetype>(xmlOutputBufferGetSize(out)));
    // Closing frees the output buffer, so the bytes were copied above, and it comes before the
    // throw so that a failure does not leak.
    xmlOutputBufferClose(out);
    if (r < 0 || canonico.isEmpty())
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao aplicar transformação C14N"));
    return canonico;
}

// A null node reads as empty text, which lets callers pass a search result directly. libxml2
// allocates the content, so it is freed here.
QString ConteudoNode(xmlNode *node)
{
    if (!node)
        return {};
    xmlChar *c = xmlNodeGetContent(node);
    const QString r = texto(c);
    xmlFree(c);
    return r;
}

// xmlNodeSetContent interprets entity references in its argument, so the value is escaped first:
// "a&b" goes in as "a&amp;b" and ends up in the tree as the text "a&b". node must not be null.
void DefinirConteudo(xmlNode *node, const QString &valor)
{
    xmlChar *esc =
        xmlEncodeSpecialChars(node->doc, reinterpret_cast<const xmlChar *>(valor.toUtf8().constData()));
    xmlNodeSetContent(node, esc);
    xmlFree(esc);
}

void ConferirDigestAssinatura(TSSLDgst digest)
{
    // The digests before SHA-1, by ordinal, that a signature may not use.
    constexpr QStringView kNaoSuportados[] = {u"md2", u"md4", u"md5", u"ripemd160", u"sha"};
    // The table is indexed by ordinal: dgstMD5 is 2 and yields "md5". The assertion stops the
    // build if a digest is inserted before SHA-1 without a name here.
    static_assert(std::size(kNaoSuportados) == dgstSHA1);
    if (digest == dgstSHA1 || digest == dgstSHA256 || digest == dgstSHA512)
        return;
    throw VOVUrURaZazerurar(QStringLiteral("Digest Algorithm, \"") +
                            EnumeradoToStrIndice(digest, kNaoSuportados) +
                            QStringLiteral("\" não suportado"));
}

// Checks the certificate against the .pem and .crt files of the folder alone. No intermediates are
// handed to OpenSSL separately, so they have to be in the folder beside the roots. With an empty
// folder no certificate passes.
bool VerificarCadeia(const QByteArray &der, const QString &pasta, QString &MsgErro)
{
    // d2i_X509 moves the pointer it is given, hence a local one instead of the array's own.
    const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
    X509 *cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    if (!cert) {
        ERR_clear_error();
        MsgErro = QStringLiteral("Erro: Certificado da Assinatura inválido");
        return false;
    }
    X509_STORE *store = X509_STORE_new();
    const QFileInfoList arquivos = QDir(pasta).entryInfoList(
        {QStringLiteral("*.pem"), QStringLiteral("*.crt")}, QDir::Files, QDir::Name);
    // The result of a load is not examined: a file OpenSSL cannot read adds nothing to the store,
    // and the errors it queued are cleared below.
    for (const QFileInfo &arq : arquivos)
        X509_STORE_load_file(store, QFile::encodeName(arq.absoluteFilePath()).constData());
    ERR_clear_error();
    X509_STORE_CTX *ctx = X509_STORE_CTX_new();
    bool ok = X509_STORE_CTX_init(ctx, store, cert, nullptr) == 1 && X509_verify_cert(ctx) == 1;
    // The reason is kept in ctx, so it must be read before ctx is freed.
    if (!ok)
        MsgErro = QStringLiteral("Erro: Certificado da Assinatura não é confiável: ") +
                  QString::fromUtf8(X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx)));
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    X509_free(cert);
    // OpenSSL's error queue is per thread; emptying it keeps leftovers of this check from being
    // reported by a later, unrelated operation.
    ERR_clear_error();
    return ok;
}

// ---- Schemas ------------------------------------------------------------------

namespace {

// While a schema is parsed on this thread, only the schema files themselves
// may be loaded: an entity or DTD named inside them is refused (the schema
// parser substitutes entities in the files it includes).
thread_local const QSet<QString> *t_arquivosSchema = nullptr;
// Loader that was active before carregadorSeguro was installed; requests that are allowed go on to
// it.
xmlExternalEntityLoader g_carregadorAnterior = nullptr;

QString caminhoLocal(const char *url)
{
    if (!url)
        return {};
    QString u = QString::fromUtf8(url);
    if (u.startsWith(QLatin1String("file://")))
        u = u.mid(7);
    else if (u.contains(QLatin1String("://")))
        return {};
    return QFileInfo(u).canonicalFilePath();
}

// Replaces libxml2's loader for the whole process. It filters only on a thread where
// t_arquivosSchema is set; elsewhere every request passes through unchanged. Returning null makes
// that load fail.
xmlParserInputPtr carregadorSeguro(const char *url, const char *id, xmlParserCtxtPtr ctxt)
{
    if (t_arquivosSchema) {
        const QString c = caminhoLocal(url);
        if (c.isEmpty() || !t_arquivosSchema->contains(c))
            return nullptr;
    }
    return g_carregadorAnterior(url, id, ctxt);
}

void instalarCarregador()
{
    static std::once_flag once;
    // Must run once only: a second installation would save carregadorSeguro as its own
    // predecessor, and each load would then call itself without end.
    std::call_once(once, [] {
        g_carregadorAnterior = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(carregadorSeguro);
    });
}

const char *const XSD_NS = "http://www.w3.org/2001/XMLSchema";

// Every schema file reachable from the main one through include, import and
// redefine, read without entities or DTDs.
void coletarArquivos(const QString &caminho, QSet<QString> &arquivos)
{
    const QString c = QFileInfo(caminho).canonicalFilePath();
    if (c.isEmpty() || arquivos.contains(c))
        return;
    // Inserted before the file is read, which ends the recursion for schemas that include each
    // other.
    arquivos.insert(c);
    DocPtr doc(xmlReadFile(QFile::encodeName(c).constData(), nullptr, OPCOES_LEITURA));
    xmlNode *raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!raiz)
        return;
    for (xmlNode *n = raiz->children; n; n = n->next) {
        if (!nodeConfere(n, "include", XSD_NS) && !nodeConfere(n, "import", XSD_NS) &&
            !nodeConfere(n, "redefine", XSD_NS))
            continue;
        // An import may name just a namespace; without schemaLocation there is no file to follow.
        xmlChar *loc = xmlGetProp(n, reinterpret_cast<const xmlChar *>("schemaLocation"));
        if (!loc)
            continue;
        // Locations are relative to the file naming them: "tipos.xsd" inside "/s/nfe.xsd" becomes
        // "/s/tipos.xsd".
        xmlChar *abs = xmlBuildURI(loc, doc->URL);
        const QString alvo = caminhoLocal(reinterpret_cast<const char *>(abs ? abs : loc));
        xmlFree(abs);
        xmlFree(loc);
        // A missing file or a network location comes back empty and stays out of the set, so
        // carregadorSeguro refuses it during the schema parse.
        if (!alvo.isEmpty())
            coletarArquivos(alvo, arquivos);
    }
}

// One cached schema with the document it was built from. The compiled schema refers to that
// document, so both live together and the schema is freed first.
struct SchemaLido
{
    xmlDoc *doc = nullptr;
    xmlSchemaPtr schema = nullptr;
    QDateTime modificado;
    ~SchemaLido()
    {
        if (schema)
            xmlSchemaFree(schema);
        if (doc)
            xmlFreeDoc(doc);
    }
};

// Guards g_schemas only. It is held for the lookup and the insertion, not while a schema is
// parsed, so a slow parse does not hold up other threads.
std::mutex g_mutexSchemas;
// Keyed by canonical path. The shared pointers let a validation finish with its schema after
// another thread has replaced the entry.
QHash<QString, std::shared_ptr<SchemaLido>> g_schemas;

// Returns the compiled schema from the map when the file's modification time is unchanged,
// otherwise reads and compiles it. On failure it returns null, with the stage in falha and the
// parser's message in erro.
std::shared_ptr<SchemaLido> obterSchema(const QString &arquivo, FalhaSchema &falha, ErroXml &erro)
{
    instalarCarregador();
    const QFileInfo fi(arquivo);
    const QString chave = fi.canonicalFilePath();
    const QDateTime modificado = fi.lastModified();
    {
        // Two threads that miss at once both compile the schema; the later insertion stays in the
        // map and each thread goes on with its own copy.
        std::lock_guard<std::mutex> trava(g_mutexSchemas);
        auto it = g_schemas.constFind(chave);
        if (it != g_schemas.constEnd() && (*it)->modificado == modificado)
            return *it;
    }

    auto lido = std::make_shared<SchemaLido>();
    lido->modificado = modificado;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    lido->doc = xmlCtxtReadFile(ctxt, QFile::encodeName(chave).constData(), nullptr, OPCOES_LEITURA);
    if (!lido->doc)
        lerErro(xmlCtxtGetLastError(ctxt), erro);
    xmlFreeParserCtxt(ctxt);
    if (!lido->doc || !xmlDocGetRootElement(lido->doc)) {
        falha = FalhaSchema::Leitura;
        return nullptr;
    }

    // Collected before the filter is switched on, because the set is what the filter checks
    // against. It is a local, so the thread's pointer may refer to it only while this call runs.
    QSet<QString> arquivos;
    coletarArquivos(chave, arquivos);
    xmlSchemaParserCtxtPtr pctxt = xmlSchemaNewDocParserCtxt(lido->doc);
    if (!pctxt) {
        falha = FalhaSchema::ContextoLeitura;
        return nullptr;
    }
    xmlSchemaSetParserStructuredErrors(pctxt, coletarErro, &erro);
    t_arquivosSchema = &arquivos;
    lido->schema = xmlSchemaParse(pctxt);
    // Reset straight after the parse: a pointer left behind would refer to a destroyed set and
    // would filter this thread's later loads.
    t_arquivosSchema = nullptr;
    xmlSchemaFreeParserCtxt(pctxt);
    if (!lido->schema) {
        falha = FalhaSchema::Invalido;
        return nullptr;
    }
    std::lock_guard<std::mutex> trava(g_mutexSchemas);
    // Only a schema that compiled is stored, so after a failure the next call tries the file
    // again.
    g_schemas.insert(chave, lido);
    return lido;
}

} // namespace

namespace {

// Above this many bytes in one text or attribute value libxml2 either refuses
// the document ("Huge input lookup") or its schema validator gives up with an
// internal error of its own and keeps memory it took, depending on where the
// value falls; no field of a fiscal layout comes near it.
constexpr qsizetype kMaiorTextoValidado = 10'000'000;

// Looks for a stretch without "<" longer than the validator takes (a value can
// only be that long inside one such stretch) and names its element in erro.
bool textoGrandeDemais(const QByteArray &utf8, ErroXml &erro)
{
    const char *inicio = utf8.constData();
    const char *fim = inicio + utf8.size();
    // p stands just after a "<" (or at the start of the text) and proximo at the next one, so each
    // round measures one tag plus the text behind it. The last stretch runs to the end of the
    // data.
    for (const char *p = inicio; p < fim;) {
        const char *proximo = static_cast<const char *>(std::memchr(p, '<', size_t(fim - p)));
        if (!proximo)
            proximo = fim;
        if (proximo - p > kMaiorTextoValidado) {
            // The stretch runs from just after a "<": the element's name, its
            // attributes up to ">", then its text.
            const char *fimTag = static_cast<const char *>(std::memchr(p, '>', size_t(proximo - p)));
            // Decides what to report: the text after ">" when it alone is over the limit,
            // otherwise the tag with its attributes. For "<obs>" followed by 10,000,001 letters,
            // the text is over by one and is the part measured.
            const char *valor = fimTag && proximo - (fimTag + 1) > kMaiorTextoValidado ? fimTag + 1 : p;
            const char *fimValor = valor == p && fimTag ? fimTag : proximo;
            const char *nome = p;
            // Skipping "/" lets an end tag supply the name as well, so a long text after "</obs>"
            // is reported under "obs".
            while (nome < fimValor && (*nome == '/' || std::isspace(static_cast<unsigned char>(*nome))))
                ++nome;
            const char *fimNome = nome;
            while (fimNome < fimValor && !std::isspace(static_cast<unsigned char>(*fimNome)) && *fimNome != '>' &&
                   *fimNome != '/')
                ++fimNome;
            // Points into utf8 without copying, which matters at this size; utf8 outlives it.
            const QByteArray trecho = QByteArray::fromRawData(valor, fimValor - valor);
            erro.tem = true;
            erro.codigo = 0;
            erro.mensagem =
                QStringLiteral("Elemento '%1': o conteúdo tem %2 caracteres, acima dos %3 que a validação aceita")
                    .arg(p == inicio ? QString() : QString::fromUtf8(nome, fimNome - nome))
                    .arg(QString::fromUtf8(trecho).size())
                    .arg(kMaiorTextoValidado);
            return true;
        }
        p = proximo + 1;
    }
    return false;
}

} // namespace

// True only for a document that satisfies the schema. On false, falha tells the stage that failed;
// Nenhuma then means the document itself was refused, with the last error in erro.
bool ValidarComSchema(const QString &ConteudoXML, const QString &ArqSchema, FalhaSchema &falha, ErroXml &erro)
{
    falha = FalhaSchema::Nenhuma;
    erro = ErroXml();
    const QByteArray utf8 = ConteudoXML.toUtf8();
    // Runs before any parsing, and falha stays Nenhuma, so the caller reports the oversized value
    // like any other content error.
    if (textoGrandeDemais(utf8, erro))
        return false;
    DocPtr doc = LerXml(utf8, erro);
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        falha = FalhaSchema::Documento;
        return false;
    }
    // This shared pointer must stay alive until validation ends, since the map may drop its own
    // reference meanwhile.
    std::shared_ptr<SchemaLido> lido = obterSchema(ArqSchema, falha, erro);
    if (!lido)
        return false;
    xmlSchemaValidCtxtPtr vctxt = xmlSchemaNewValidCtxt(lido->schema);
    if (!vctxt) {
        falha = FalhaSchema::Contexto;
        return false;
    }
    xmlSchemaSetValidStructuredErrors(vctxt, coletarErro, &erro);
    const int r = xmlSchemaValidateDoc(vctxt, doc.get());
    xmlSchemaFreeValidCtxt(vctxt);
    // libxml2 returns a positive code for an invalid document and a negative one for an internal
    // error; both count as not valid.
    return r == 0;
}

} // namespace dfexml

using namespace dfexml;

// ---- TDFeSSLXmlSignLibXml2 ----------------------------------------------------

QString TDFeSSLXmlSignLibXml2::Assinar(const QString &ConteudoXML, const QString &docElement,
                                       const QString &infElement, const QString &, const QString &,
                                       const QString &IdSignature, const QString &IdAttribute,
                                       const QString &IdSignatureValue)
{
    TDFeSSL &ssl = *DFeSSL();
    // Refuses an unsupported digest before any parsing. The signature node and namespace arguments
    // are not used by this signer.
    ConferirDigestAssinatura(ssl.SSLDgst);
    const TextoAssinar entrada = PrepararTexto(ConteudoXML);
    // Read from the prepared text, the same bytes that are parsed below.
    const QString id = ExtrairURI(QString::fromUtf8(entrada.utf8), docElement, IdAttribute);

    ErroXml erro;
    DocPtr doc = LerXml(entrada.utf8, erro);
    if (!doc)
        throw VOVUrURaZazerurar(
            erro.Completar(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"")));
    xmlDoc *d = doc.get();

    // Signing again replaces the old signature instead of adding a second. It has to go before
    // canonicalising, because with an empty id the digest covers the whole document.
    if (xmlNode *antiga = LocalizarAssinatura(d, infElement)) {
        xmlUnlinkNode(antiga);
        xmlFreeNode(antiga);
    }

    QByteArray canonico;
    // With an id, only infElement is digested; without one, the whole document. Either way this
    // happens before the template is added, so the digest does not cover the new signature.
    if (!id.isEmpty()) {
        xmlNode *raiz = xmlDocGetRootElement(d);
        if (!raiz)
            throw VOVUrURaZazerurar(QStringLiteral("Erro: Falha ao localizar o nó Raiz"));
        xmlNode *inf = LocalizarNode(raiz, infElement);
        if (!inf)
            throw VOVUrURaZazerurar(QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
        canonico = Canonizar(d, inf);
    } else {
        canonico = Canonizar(d, nullptr);
    }

    const QString modelo = GerarElementoAssinatura(id, true, IdSignature, ssl.SSLDgst, IdSignatureValue);
    xmlNode *assinatura = AdicionarTemplateAssinatura(d, modelo, docElement);

    xmlNode *digest = LocalizarNode(assinatura, QStringLiteral("DigestValue"));
    if (!digest)
        throw VOVUrURaZazerurar(QStringLiteral("Node DigestValue não encontrado"));
    // The last argument false asks for a plain digest. DigestValue lies inside SignedInfo, so it
    // must be filled before SignedInfo is canonicalised; setting it later would invalidate the
    // signature.
    DefinirConteudo(digest, QString::fromLatin1(ssl.CalcHash(canonico, ssl.SSLDgst, hsBase64, false)));

    xmlNode *signedInfo = LocalizarNode(assinatura, QStringLiteral("SignedInfo"));
    if (!signedInfo)
        throw VOVUrURaZazerurar(QStringLiteral("Node SignedInfo não encontrado"));
    // Canonicalised in its place in the tree, so that it carries the namespace inherited from
    // Signature, just as a verifier will compute it. The true in the next call asks for the RSA
    // signature instead of the digest.
    const QByteArray canonicoSI = Canonizar(d, signedInfo);
    const QString valor = QString::fromLatin1(ssl.CalcHash(canonicoSI, ssl.SSLDgst, hsBase64, true));
    xmlNode *sv = LocalizarNode(assinatura, QStringLiteral("SignatureValue"));
    if (!sv)
        throw VOVUrURaZazerurar(QStringLiteral("Node SignatureValue não encontrado"));
    DefinirConteudo(sv, valor);

    xmlNode *cert = LocalizarNode(assinatura, QStringLiteral("X509Certificate"));
    if (!cert)
        throw VOVUrURaZazerurar(QStringLiteral("Node X509Certificate não encontrado"));
    // KeyInfo is outside SignedInfo, so writing the certificate after signing does not affect the
    // signed value.
    DefinirConteudo(cert, ssl.GetDadosCertificado().DERBase64);

    return TextoAssinado(d, entrada.declaravaUTF8);
}

bool TDFeSSLXmlSignLibXml2::Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro)
{
    MsgErro.clear();
    FalhaSchema falha;
    ErroXml erro;
    if (ValidarComSchema(ConteudoXML, ArqSchema, falha, erro))
        return true;
    // Turns the stage that failed into the user's message. A schema file that cannot be read and
    // one that does not compile share the same text; the appended parser error tells them apart.
    switch (falha) {
    case FalhaSchema::Documento:
        MsgErro = erro.Completar(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
        break;
    case FalhaSchema::Leitura:
    case FalhaSchema::Invalido:
        MsgErro = erro.Completar(QStringLiteral("Erro: Schema inválido"));
        break;
    case FalhaSchema::ContextoLeitura:
        MsgErro = erro.Completar(
            QStringLiteral("Error: não foi possivel criar um contexto de validação para o Schema"));
        break;
    case FalhaSchema::Contexto:
        MsgErro = erro.Completar(QStringLiteral("Erro: Não foi possivel criar um contexto para o Schema"));
        break;
    // The schema was not the problem: the document broke a rule or held an oversized value. An
    // empty base text makes Completar return only the error part.
    case FalhaSchema::Nenhuma:
        MsgErro = ComCampoErroSchema(erro.Completar(QString()), erro.mensagem);
        // Makes sure a false result does not come with an empty message.
        if (MsgErro.isEmpty())
            MsgErro = QStringLiteral("Erro indefinido, ao validar o Documento com o Schema");
        break;
    }
    return false;
}

bool TDFeSSLXmlSignLibXml2::ValidarAssinatura(const QString &ConteudoXML, QString &MsgErro,
                                              const QString &infElement, const QString &, const QString &,
                                              const QString &, const QString &)
{
    MsgErro.clear();
    ErroXml erro;
    // Parsed as received, without PrepararTexto: dropping line breaks here would change the
    // content the signer digested.
    DocPtr doc = LerXml(ConteudoXML.toUtf8(), erro);
    if (!doc) {
        MsgErro = erro.Completar(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
        return false;
    }
    xmlDoc *d = doc.get();
    xmlNode *raiz = xmlDocGetRootElement(d);
    if (!raiz) {
        MsgErro = QStringLiteral("Erro: Falha ao localizar o nó Raiz");
        return false;
    }
    xmlNode *assinatura = LocalizarAssinatura(d, infElement);
    if (!assinatura) {
        MsgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
        return false;
    }

    // A document that cannot be read gives false with the message; what the
    // certificate provider raises (a bad certificate text) goes on to the caller.
    TSSLDgst dgst = dgstSHA1;
    QByteArray canonico, digestValue;
    try {
        xmlNode *ref = LocalizarNode(assinatura, QStringLiteral("Reference"));
        // A missing URI attribute reads as empty and is handled like an empty one, as a signature
        // over the whole document.
        xmlChar *uriAttr = ref ? xmlGetProp(ref, reinterpret_cast<const xmlChar *>("URI")) : nullptr;
        const QString uri = texto(uriAttr);
        xmlFree(uriAttr);
        // Qt's decoder skips characters outside the Base64 alphabet, so a value wrapped over
        // several lines decodes the same.
        digestValue = QByteArray::fromBase64(
            ConteudoNode(LocalizarNode(assinatura, QStringLiteral("DigestValue"))).toLatin1());
        xmlBufferPtr buf = xmlBufferCreate();
        // Only the signature node is written out, so LerDigestAssinatura reads this signature's
        // method and not that of an earlier one in the document.
        xmlNodeDump(buf, d, assinatura, 0, 0);
        const QString textoAssinatura =
            QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buf)), xmlBufferLength(buf));
        xmlBufferFree(buf);
        dgst = LerDigestAssinatura(textoAssinatura);

        if (uri.isEmpty()) {
            // The signature now sits inside the document, whereas signing digested the tree before
            // it was added; excluding it reproduces the same bytes.
            canonico = Canonizar(d, nullptr, assinatura);
        } else {
            xmlNode *inf = LocalizarNode(raiz, infElement);
            if (!inf) {
                MsgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
                return false;
            }
            canonico = Canonizar(d, inf);
        }
    } catch (const VOVUrURaZazerurar &e) {
        MsgErro = e.message();
        return false;
    }

    // A provider of its own: the company certificate stays loaded.
    TDFeSSL verificador;
    verificador.setSSLCryptLib(cryOpenSSL);
    // First link of the proof: the content must match DigestValue. The RSA check further down
    // covers SignedInfo, which contains DigestValue, and so ties the content to the signer's key.
    if (!verificador.ValidarHash(canonico, dgst, digestValue, false)) {
        MsgErro = QStringLiteral("DigestValue não confere. Conteúdo de \"%1\" foi alterado").arg(infElement);
        return false;
    }

    const QString cert = ConteudoNode(LocalizarNode(assinatura, QStringLiteral("X509Certificate"))).trimmed();
    // The chain is checked before the certificate's key is used, so an untrusted signer gets its
    // own message and not that of an invalid signature.
    if (!DFeSSL()->PastaCertificadosConfiaveis.isEmpty() &&
        !VerificarCadeia(QByteArray::fromBase64(cert.toLatin1()), DFeSSL()->PastaCertificadosConfiaveis,
                         MsgErro))
        return false;
    verificador.CarregarCertificadoPublico(cert);
    QByteArray canonicoSI, valor;
    try {
        canonicoSI = Canonizar(d, LocalizarNode(assinatura, QStringLiteral("SignedInfo")));
        valor = QByteArray::fromBase64(
            ConteudoNode(LocalizarNode(assinatura, QStringLiteral("SignatureValue"))).toLatin1());
    } catch (const VOVUrURaZazerurar &e) {
        MsgErro = e.message();
        return false;
    }
    // Second link: true makes this an RSA check of the SignedInfo bytes with the certificate
    // loaded just above, using the digest named in the signature itself and not the facade's
    // SSLDgst.
    if (!verificador.ValidarHash(canonicoSI, dgst, valor, true)) {
        MsgErro = QStringLiteral("Erro: Assinatura é inválida");
        return false;
    }
    return true;
}
