/*
 * Keeps one program-wide table of handler pairs keyed by dataset address and field type; reads and
 * writes look a field up there at each call, so fields made anew find the same handlers.
 */
#include "vx_fieldtext.h"

#include <map>
#include <utility>

namespace vxfieldtext {

namespace {

struct THandlersTexto
{
    GetText get;
    SetText set;
};

using TChaveTexto = std::pair<const vxdb::DataSet *, vxdb::FieldType>;

// Built on first call, so handlers can be installed even during static initialisation.
std::map<TChaveTexto, THandlersTexto> &handlersTexto()
{
    static std::map<TChaveTexto, THandlersTexto> h;
    return h;
}

// The pointer holds until that entry is erased; adding other entries does not move it.
const THandlersTexto *handlersDoCampo(const vxdb::Field &field)
{
    const auto &h = handlersTexto();
    const auto it = h.find({field.dataSet(), field.DataType()});
    return it == h.end() ? nullptr : &it->second;
}

} // namespace

void SetHandlers(const vxdb::DataSet *dataSet, vxdb::FieldType kind, GetText get, SetText set)
{
    // Erasing here means no stored pair is ever empty in both directions, which HasHandlers relies
    // on.
    if (!get && !set) {
        handlersTexto().erase({dataSet, kind});
        return;
    }
    handlersTexto()[{dataSet, kind}] = {std::move(get), std::move(set)};
}

void RemoveHandlers(const vxdb::DataSet *dataSet)
{
    auto &h = handlersTexto();
    // erase returns the next entry, as an erased iterator cannot be advanced.
    for (auto it = h.begin(); it != h.end();)
        it = it->first.first == dataSet ? h.erase(it) : std::next(it);
}

bool HasHandlers(const vxdb::DataSet *dataSet, vxdb::FieldType kind)
{
    return handlersTexto().count({dataSet, kind}) > 0;
}

bool FieldText(const vxdb::Field &field, QString &text, bool display)
{
    const THandlersTexto *h = handlersDoCampo(field);
    // On false, text keeps what the caller put in it.
    if (!h || !h->get)
        return false;
    h->get(field, text, display);
    return true;
}

bool SetFieldText(vxdb::Field &field, const QString &text)
{
    const THandlersTexto *h = handlersDoCampo(field);
    if (!h || !h->set)
        return false;
    h->set(field, text);
    return true;
}

// Tells beforehand whether SetFieldText would find a handler, without writing anything.
bool HasSetText(const vxdb::Field &field)
{
    const THandlersTexto *h = handlersDoCampo(field);
    return h && h->set;
}

} // namespace vxfieldtext
