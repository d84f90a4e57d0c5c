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
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <string>
#include <system_error>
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
    for (const Entrada &e : entradas) {
        if (e.arquivo.empty()) {
            if (zip_dir_add(z, e.nome.c_str(), ZIP_FL_ENC_UTF_8) < 0)
                return falhar(e.nome);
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
