// The program's zip companion: packs a folder into a zip file.
//
//   terzip compress fln:<zip file> [rec:] [dir:] fls:<folder>/<mask> [tit:<title>] [lev:<0-9>]
//
// fls: names the folder and a file mask ("*.*" and "*" take every file);
// rec: takes the sub-folders too; dir: stores the entries under the folder's
// own name ("<folder name>/..."), without it they are relative to the folder;
// lev: is the deflate level (default 6); tit: is a caption for a window this
// program does not show. Entries are written in name order, folders first as
// entries of their own; links are not followed. A failure leaves no partial
// zip and an existing file of that name as it was. Exit code 0 on success, 1
// on any failure (with the reason on standard error, nothing to pack
// included), 2 for a command line it does not understand.
//
// The files are deflated by several threads ahead of the archive's writing,
// a bounded number at a time; the archive takes their compressed bytes as
// they are.
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Opcoes
{
    std::string zip;
    fs::path pasta;
    std::string mascara = "*";
    bool recursivo = false;
    bool comPasta = false;
    int nivel = 6;
};

bool comeca(const std::string &texto, const char *prefixo)
{
    return texto.rfind(prefixo, 0) == 0;
}

int uso(const char *motivo)
{
    std::fprintf(stderr,
                 "terzip: %s\nuso: terzip compress fln:<arquivo.zip> [rec:] [dir:] fls:<pasta>/<mascara> "
                 "[tit:<titulo>] [lev:<0-9>]\n",
                 motivo);
    return 2;
}

bool lerOpcoes(int argc, char **argv, Opcoes &o, const char *&erro)
{
    if (argc < 2 || std::strcmp(argv[1], "compress") != 0) {
        erro = "comando desconhecido";
        return false;
    }
    std::string fls;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (comeca(a, "fln:"))
            o.zip = a.substr(4);
        else if (comeca(a, "fls:"))
            fls = a.substr(4);
        else if (a == "rec:")
            o.recursivo = true;
        else if (a == "dir:")
            o.comPasta = true;
        else if (comeca(a, "tit:"))
            continue;
        else if (comeca(a, "lev:")) {
            const std::string n = a.substr(4);
            if (n.size() != 1 || n[0] < '0' || n[0] > '9') {
                erro = "nivel de compressao invalido";
                return false;
            }
            o.nivel = n[0] - '0';
        } else {
            erro = "parametro desconhecido";
            return false;
        }
    }
    if (o.zip.empty() || fls.empty()) {
        erro = "informe fln: e fls:";
        return false;
    }
    const std::string::size_type barra = fls.find_last_of('/');
    if (barra == std::string::npos) {
        o.pasta = ".";
        o.mascara = fls;
    } else {
        o.pasta = fls.substr(0, barra + 1);
        o.mascara = fls.substr(barra + 1);
    }
    // In the folder masks of the command line "*.*" takes every file, as "*" does.
    if (o.mascara.empty() || o.mascara == "*.*")
        o.mascara.assign(1, '*');
    return true;
}

struct Entrada
{
    std::string nome; // inside the zip, with "/" and a final "/" for folders
    fs::path arquivo; // empty for folders
};

// A file larger than this is read and deflated by the archive itself, a
// piece at a time, so that memory stays bounded whatever the file's size.
constexpr zip_uint64_t kMaiorEmMemoria = 32u << 20;
// Deflated bytes kept waiting for the archive's writing at most: the
// threads stop there until it catches up. Writing an entry costs the
// archive a few system calls, so the threads keep well ahead of it.
constexpr size_t kEmEsperaMaximo = 64u << 20;

// A file deflated ahead of the archive's writing.
struct Compactado
{
    const Entrada *entrada = nullptr;
    std::vector<unsigned char> dados; // raw deflate stream
    zip_uint64_t tamanho = 0;
    zip_uint32_t crc = 0;
    time_t mtime = 0;
    mode_t modo = 0;
    int erroSistema = 0; // errno of a failed read, 0 when it was read
    int erroZlib = Z_OK;
    bool pronto = false;
    bool entregue = false; // its bytes were handed over and freed
};

// The files of the archive deflated by a few threads, in order and at most
// a bounded number of bytes ahead of the one the archive is writing.
class Compactador
{
  public:
    Compactador(std::vector<Compactado> &itens, int nivel) : m_itens(itens), m_nivel(nivel)
    {
        const unsigned nucleos = std::max(1u, std::thread::hardware_concurrency());
        const unsigned n = std::min<unsigned>({nucleos, 8u, static_cast<unsigned>(itens.size())});
        for (unsigned i = 0; i < n; ++i)
            m_threads.emplace_back([this] { trabalhar(); });
    }
    ~Compactador()
    {
        {
            const std::lock_guard<std::mutex> trava(m_mutex);
            m_parar = true;
        }
        m_cv.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }
    Compactador(const Compactador &) = delete;
    Compactador &operator=(const Compactador &) = delete;

    // Waits until the item is deflated (or failed).
    void esperar(size_t i)
    {
        std::unique_lock<std::mutex> trava(m_mutex);
        m_cv.wait(trava, [&] { return m_itens[i].pronto; });
    }
    // The archive has its bytes: they are freed and the window moves on.
    void entregue(size_t i)
    {
        {
            const std::lock_guard<std::mutex> trava(m_mutex);
            m_emEspera -= m_itens[i].dados.size();
            std::vector<unsigned char>().swap(m_itens[i].dados);
            m_itens[i].entregue = true;
            m_consumidos = std::max(m_consumidos, i + 1);
        }
        m_cv.notify_all();
    }

  private:
    void trabalhar()
    {
        for (;;) {
            size_t i = 0;
            {
                std::unique_lock<std::mutex> trava(m_mutex);
                m_cv.wait(trava, [&] {
                    return m_parar || m_proximo >= m_itens.size() || m_emEspera < kEmEsperaMaximo ||
                           m_proximo <= m_consumidos;
                });
                if (m_parar || m_proximo >= m_itens.size())
                    return;
                i = m_proximo++;
            }
            compactar(m_itens[i]);
            {
                const std::lock_guard<std::mutex> trava(m_mutex);
                m_emEspera += m_itens[i].dados.size();
                m_itens[i].pronto = true;
            }
            m_cv.notify_all();
        }
    }

    void compactar(Compactado &c) const
    {
        std::vector<unsigned char> bruto;
        const int fd = ::open(c.entrada->arquivo.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            c.erroSistema = errno;
            return;
        }
        struct stat st{};
        if (::fstat(fd, &st) != 0) {
            c.erroSistema = errno;
            ::close(fd);
            return;
        }
        c.mtime = st.st_mtime;
        c.modo = st.st_mode;
        bruto.resize(static_cast<size_t>(st.st_size));
        size_t lido = 0;
        while (lido < bruto.size()) {
            const ssize_t n = ::read(fd, bruto.data() + lido, bruto.size() - lido);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                c.erroSistema = errno;
                ::close(fd);
                return;
            }
            if (n == 0)
                break;
            lido += static_cast<size_t>(n);
        }
        ::close(fd);
        bruto.resize(lido);
        c.tamanho = lido;
        c.crc = static_cast<zip_uint32_t>(crc32(crc32(0, nullptr, 0), bruto.data(), static_cast<uInt>(lido)));
        // A raw deflate stream, as the archive's own compression writes it.
        z_stream z{};
        if (deflateInit2(&z, m_nivel, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) {
            c.erroZlib = Z_MEM_ERROR;
            return;
        }
        c.dados.resize(deflateBound(&z, static_cast<uLong>(lido)));
        z.next_in = bruto.data();
        z.avail_in = static_cast<uInt>(lido);
        z.next_out = c.dados.data();
        z.avail_out = static_cast<uInt>(c.dados.size());
        const int r = deflate(&z, Z_FINISH);
        c.dados.resize(c.dados.size() - z.avail_out);
        deflateEnd(&z);
        if (r != Z_STREAM_END)
            c.erroZlib = r == Z_OK ? Z_BUF_ERROR : r;
    }

    std::vector<Compactado> &m_itens;
    const int m_nivel;
    size_t m_emEspera = 0;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    size_t m_proximo = 0;
    size_t m_consumidos = 0;
    bool m_parar = false;
    std::vector<std::thread> m_threads;
};

// The source the archive reads one deflated file from.
struct FonteCompactada
{
    Compactador *compactador = nullptr;
    std::vector<Compactado> *itens = nullptr;
    size_t indice = 0;
    size_t posicao = 0;
    int nivel = 9;
    zip_error_t erro{};
};

zip_int64_t fonteCompactada(void *dados, void *dado, zip_uint64_t tamanho, zip_source_cmd_t comando)
{
    auto *f = static_cast<FonteCompactada *>(dados);
    Compactado &c = (*f->itens)[f->indice];
    switch (comando) {
    case ZIP_SOURCE_OPEN:
        f->compactador->esperar(f->indice);
        if (c.entregue) {
            zip_error_set(&f->erro, ZIP_ER_INTERNAL, 0);
            return -1;
        }
        if (c.erroSistema != 0) {
            zip_error_set(&f->erro, ZIP_ER_READ, c.erroSistema);
            return -1;
        }
        if (c.erroZlib != Z_OK) {
            zip_error_set(&f->erro, ZIP_ER_ZLIB, c.erroZlib);
            return -1;
        }
        f->posicao = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const size_t n = std::min<size_t>(static_cast<size_t>(tamanho), c.dados.size() - f->posicao);
        std::memcpy(dado, c.dados.data() + f->posicao, n);
        f->posicao += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        f->compactador->entregue(f->indice);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(dado);
        if (tamanho < sizeof(*st)) {
            zip_error_set(&f->erro, ZIP_ER_INVAL, 0);
            return -1;
        }
        // Size, checksum and date are known once the file is read; the
        // archive asks for them just before it writes the entry.
        f->compactador->esperar(f->indice);
        zip_stat_init(st);
        st->valid = ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        if (c.erroSistema == 0 && c.erroZlib == Z_OK) {
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_MTIME;
            st->size = c.tamanho;
            st->crc = c.crc;
            st->mtime = c.mtime;
            if (!c.entregue) {
                st->valid |= ZIP_STAT_COMP_SIZE;
                st->comp_size = c.dados.size();
            }
        }
        return sizeof(*st);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        auto *a = static_cast<zip_file_attributes_t *>(dado);
        if (tamanho < sizeof(*a)) {
            zip_error_set(&f->erro, ZIP_ER_INVAL, 0);
            return -1;
        }
        f->compactador->esperar(f->indice);
        // As a file read by the archive itself and deflated at this level.
        a->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        a->host_system = ZIP_OPSYS_UNIX;
        a->general_purpose_bit_mask = 0x6;
        a->general_purpose_bit_flags = f->nivel < 3 ? 2 << 1 : f->nivel > 7 ? 1 << 1 : 0;
        if (c.erroSistema == 0) {
            a->valid |= ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
            a->external_file_attributes = static_cast<zip_uint32_t>(c.modo & 0xffff) << 16;
        }
        return sizeof(*a);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->erro, dado, tamanho);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&f->erro);
        delete f;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&f->erro, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The folder's entries in name order, folders before the files they hold.
bool listar(const Opcoes &o, const fs::path &raiz, const std::string &prefixo, std::vector<Entrada> &saida)
{
    std::error_code ec;
    std::vector<fs::directory_entry> itens;
    for (fs::directory_iterator it(raiz, ec), fim; !ec && it != fim; it.increment(ec))
        itens.push_back(*it);
    if (ec) {
        std::fprintf(stderr, "terzip: nao foi possivel ler a pasta %s: %s\n", raiz.c_str(),
                     ec.message().c_str());
        return false;
    }
    std::sort(itens.begin(), itens.end(),
              [](const fs::directory_entry &a, const fs::directory_entry &b) { return a.path() < b.path(); });
    for (const fs::directory_entry &e : itens) {
        const std::string nome = e.path().filename().string();
        // Links are not followed: only what lies in the folder itself is packed.
        if (e.is_symlink(ec))
            continue;
        if (e.is_directory(ec)) {
            if (!o.recursivo)
                continue;
            saida.push_back({prefixo + nome + "/", {}});
            if (!listar(o, e.path(), prefixo + nome + "/", saida))
                return false;
        } else if (e.is_regular_file(ec) && fnmatch(o.mascara.c_str(), nome.c_str(), 0) == 0) {
            saida.push_back({prefixo + nome, e.path()});
        }
    }
    return true;
}

int compactar(const Opcoes &o)
{
    std::error_code ec;
    if (!fs::is_directory(o.pasta, ec)) {
        std::fprintf(stderr, "terzip: a pasta %s nao existe\n", o.pasta.c_str());
        return 1;
    }
    std::vector<Entrada> entradas;
    std::string prefixo;
    if (o.comPasta) {
        const fs::path canonica = fs::weakly_canonical(o.pasta, ec);
        prefixo = canonica.filename().string();
        if (prefixo.empty())
            prefixo = canonica.parent_path().filename().string();
        if (!prefixo.empty()) {
            prefixo += "/";
            entradas.push_back({prefixo, {}});
        }
    }
    if (!listar(o, o.pasta, prefixo, entradas))
        return 1;

    // libzip writes the archive beside its name and renames it only when
    // complete, so a failure leaves no partial zip and a previous file as it was.
    int erro = 0;
    zip_t *z = zip_open(o.zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, erro);
        std::fprintf(stderr, "terzip: nao foi possivel criar %s: %s\n", o.zip.c_str(),
                     zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return 1;
    }
    const auto falhar = [&](const std::string &nome) {
        std::fprintf(stderr, "terzip: %s: %s\n", nome.c_str(), zip_strerror(z));
        zip_discard(z);
        return 1;
    };
    // Files of a size to deflate in memory, ahead of the writing, when
    // compressed at all; the compactor is made after the archive so that
    // its threads end before the archive is discarded.
    std::vector<Compactado> compactados;
    for (const Entrada &e : entradas) {
        if (e.arquivo.empty() || o.nivel == 0)
            continue;
        std::error_code ecTamanho;
        const std::uintmax_t tamanho = fs::file_size(e.arquivo, ecTamanho);
        if (!ecTamanho && tamanho > 0 && tamanho <= kMaiorEmMemoria)
            compactados.push_back(Compactado{.entrada = &e, .dados = {}});
    }
    std::optional<Compactador> compactador;
    if (!compactados.empty())
        compactador.emplace(compactados, o.nivel);
    size_t proximoCompactado = 0;
    for (const Entrada &e : entradas) {
        if (e.arquivo.empty()) {
            if (zip_dir_add(z, e.nome.c_str(), ZIP_FL_ENC_UTF_8) < 0)
                return falhar(e.nome);
            continue;
        }
        if (proximoCompactado < compactados.size() && compactados[proximoCompactado].entrada == &e) {
            auto *dados = new FonteCompactada{&*compactador, &compactados, proximoCompactado++, 0, o.nivel, {}};
            zip_error_init(&dados->erro);
            zip_source_t *fonte = zip_source_function(z, fonteCompactada, dados);
            if (!fonte) {
                zip_error_fini(&dados->erro);
                delete dados;
                return falhar(e.nome);
            }
            if (zip_file_add(z, e.nome.c_str(), fonte, ZIP_FL_ENC_UTF_8) < 0) {
                zip_source_free(fonte);
                return falhar(e.nome);
            }
            continue;
        }
        zip_source_t *fonte = zip_source_file(z, e.arquivo.c_str(), 0, -1);
        if (!fonte)
            return falhar(e.nome);
        const zip_int64_t indice = zip_file_add(z, e.nome.c_str(), fonte, ZIP_FL_ENC_UTF_8);
        if (indice < 0) {
            zip_source_free(fonte);
            return falhar(e.nome);
        }
        const zip_int32_t metodo = o.nivel == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(z, static_cast<zip_uint64_t>(indice), metodo,
                                     static_cast<zip_uint32_t>(o.nivel)) < 0)
            return falhar(e.nome);
    }
    // The files are read and compressed here.
    if (zip_close(z) < 0)
        return falhar(o.zip);
    // An archive without entries is not written at all.
    if (!fs::is_regular_file(o.zip, ec)) {
        std::fprintf(stderr, "terzip: nenhum arquivo para compactar em %s\n", o.pasta.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Opcoes o;
    const char *erro = nullptr;
    if (!lerOpcoes(argc, argv, o, erro))
        return uso(erro);
    try {
        return compactar(o);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "terzip: %s\n", e.what());
        return 1;
    }
}
