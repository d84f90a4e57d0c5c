#!/usr/bin/env python3
"""Writes catalogue.xml, the data-case catalogue compiled into the program.

The cases come from cases.txt beside this script: one line per case, then one
line per field metric (its ID, caption and only the properties that differ
from the defaults), then its alerts, reports, delete checks and sub-cases.
Defaults come from the column's type in db/columns.txt (date fcDate, time
fcTime, NUMERIC(18,2) fcCurrency, other numerics fcNumeric, integers
fcInteger, memos fcMemo, text fcEdit, width 100) and from the dataset the case
shows (app/data/dm_defs.cpp and the calculated fields of app/data/dm.cpp).
The output is deterministic, so catalogue.xml is kept in the repository and a
test checks that it is up to date.

    gen_catalogue.py            rewrite app/catalogue/catalogue.xml
    gen_catalogue.py --check    exit 1 when catalogue.xml is out of date

Source syntax (cases.txt), tokens split as a shell would (quotes group):

    CASE <ID> "<FormName>" ds=<data source> [order=..] [mod=..] btn=PAEXRCG
         [table=..] [foto=..] [sub=<ID>:<Name>:<Master>[:<Detail>]]...
         [grid="<field ID> ..."] (only these rows are list-window columns)
      <field ID> ["Caption"] [kind] [flags] [key=value]...
      ALERT "<name>" "<count statement>" ["<grid condition>"]
      CHART "<name>" <category column> <value column>
      REPORT "<name>" [fields=<a;b;c>] [group=<field>] [grouptitle=..] [pagebreak]
      DELETE <table> <detail column> <master column> <counted column> "<message>"

Kinds: edit date time num pct cur int memo bool combo lookup line auto opt.
Flags: ro (read-only), req (required), up / nc (upper / normal case),
btn (record-screen button), pw (masked), sum avg max min cnt (grid total).
Keys: v= screens (g grid, s search, c record, h hidden in grid, n no grid),
w= width, h= memo height, pc= record-line percentage, al= l/r/c, def=, null=,
hint=, f= data field, lk= lookup (a name of LOOKUPS or TABLE:KEY:VIEW[:CASE]),
where= lookup filter, cat= TABCATEGORIAS list, items= / values= ("|" between
entries), yes= / no= (Boolean values or search conditions), bss=checked,
agg= total expression, rexp= / rmask= report summary, mask= display format,
param= statement parameter, list=TABLE:COLUMN (a combo of the column's
distinct values).

A case whose data source is one of the query module's ("DQCOMIS") leaves it
out of the XML: the start-up binds those cases (app/catalogue/catalogue.cpp),
since the main data module can be made without the query module. The word
nowhere on a CASE line sets IncludeWhere false (the search conditions join
the statement's own WHERE).
"""
import os
import re
import shlex
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# The lookups the catalogue repeats: table, key, shown column, case of the
# button, filter. Filters are constants of the catalogue; nothing typed by a
# user reaches them.
LOOKUPS = {
    "cli": ("CONTATOS", "CON_CODIGO", "CON_NOME", "CON", "WHERE CON_ATIVO=0 AND CON_TIPO IN(1,2)"),
    "forn": ("CONTATOS", "CON_CODIGO", "CON_NOME", "CON", "WHERE CON_ATIVO=0 AND CON_TIPO IN(2,3)"),
    "con": ("CONTATOS", "CON_CODIGO", "CON_NOME", "CON", "WHERE CON_ATIVO = 0"),
    "conver": ("CONTATOS", "CON_CODIGO", "CON_NOME", "CON", "WHERE CON_ATIVO = 0 AND CON_TIPO < 3"),
    "fun": ("FUNCIONARIOS", "FUN_CODIGO", "FUN_NOME", "FUN", "WHERE FUN_ATIVO=0"),
    "pro": ("PRODUTOS", "PRO_CODIGO", "PRO_NOME", "PRO", "WHERE PRO_ATIVO=0"),
    "procod": ("PRODUTOS", "PRO_CODIGO", "PRO_CODBARRAS", "PRO", "WHERE PRO_ATIVO=0"),
    "ccred": ("CARTAO", "CAR_CODIGO", "CAR_NOME", "CAR",
              "WHERE COALESCE(CAR_TIPO,0) IN (0,1) AND COALESCE(CAR_ATIVO,0) = 0"),
    "cdeb": ("CARTAO", "CAR_CODIGO", "CAR_NOME", "CAR",
             "WHERE COALESCE(CAR_TIPO,0) IN (0,2) AND COALESCE(CAR_ATIVO,0) = 0"),
    "equ": ("EQUIPAMENTOS", "EQU_CODIGO", "EQU_DESC", "EQU", "WHERE EQU_ATIVO = 0"),
    "lop": ("LOCAPRECO", "LOP_CODIGO", "LOP_NOME", "LOP", ""),
    "cfb": ("CONFIGBOLETO", "CFB_CODIGO", "CFB_DESCRICAO", "", ""),
    "nfa": ("NOTASALIQUOTAS", "NFA_CODIGO", "NFA_NOME", "NFA", ""),
    "prc": ("PRODUTOSCOD", "PRC_UUID", "PRC_GTIN", "", ""),
    "crt": ("CONTRATOS", "CRT_CODIGO", "CRT_DETALHES", "CRT", ""),
}

CONTROLS = {
    "edit": "fcEdit", "date": "fcDate", "time": "fcTime", "num": "fcNumeric", "pct": "fcPercent",
    "cur": "fcCurrency", "int": "fcInteger", "memo": "fcMemo", "bool": "fcBoolean", "combo": "fcCombo",
    "lookup": "fcLookup", "line": "fcLine", "auto": "fcAutoLookup", "opt": "fcOptionSearch",
}
NUMERIC = {"fcNumeric", "fcPercent", "fcCurrency", "fcInteger"}
AGGREGATES = {"sum": "daSoma", "avg": "daMedia", "max": "daMaximo", "min": "daMinimo", "cnt": "daConta"}
VISIBLE = {"g": "dtGrid", "s": "dtSearch", "c": "dtCad", "h": "dtHideGrid", "n": "dtNoGrid"}
BUTTONS = {"P": "ebPesquisar", "A": "ebAdicionar", "E": "ebAlterar", "X": "ebExcluir", "R": "ebRelatorio",
           "C": "ebAcao", "G": "ebGrafico"}
ALIGN = {"l": "taLeftJustify", "r": "taRightJustify", "c": "taCenter"}
CALC_KINDS = {"Money": "fcCurrency", "Float": "fcNumeric", "Text": "fcEdit", "Integer": "fcInteger"}


class SourceError(Exception):
    pass


def read_columns():
    """table -> (prefix, {column: type}) and column -> type of its own table."""
    tables, order = {}, []
    current = None
    for raw in open(os.path.join(ROOT, "db", "columns.txt"), encoding="ascii"):
        line = raw.rstrip()
        if not line or line.lstrip().startswith("#"):
            continue
        head = re.fullmatch(r"TABLE (\w+) PREFIX (\w+) KEY (\w+) GENERATOR ([\w-]+)", line)
        if head:
            current = head.group(1)
            tables[current] = (head.group(2), {})
            order.append(current)
            continue
        col = re.fullmatch(r"  (\w+) +(.+?)( NOT NULL)?", line)
        tables[current][1][col.group(1)] = col.group(2)
    return tables, order


def read_datasets():
    """data source -> (dataset name, table) from the module's definitions."""
    text = open(os.path.join(ROOT, "app", "data", "dm_defs.cpp"), encoding="utf-8").read()
    out = {}
    for m in re.finditer(r'\{"(\w+)", "(\w+)", "\w*", "\w*", "(\w*)",', text):
        if m.group(3):
            out[m.group(3)] = (m.group(1), m.group(2))
    return out


def read_calc_fields():
    """dataset name -> {calculated field: control}."""
    text = open(os.path.join(ROOT, "app", "data", "dm.cpp"), encoding="utf-8").read()
    out = {}
    for m in re.finditer(r'\{"(\w+)", "(\w+)", TDMCalcKind::(\w+)\}', text):
        out.setdefault(m.group(1), {})[m.group(2)] = CALC_KINDS[m.group(3)]
    return out


def control_of_type(sql_type):
    t = sql_type.upper()
    if t == "DATE" or t == "TIMESTAMP":
        return "fcDate"
    if t == "TIME":
        return "fcTime"
    if t == "INTEGER" or t == "SMALLINT" or t == "BIGINT":
        return "fcInteger"
    if t.startswith("NUMERIC(18,2)"):
        return "fcCurrency"
    if t.startswith("NUMERIC") or t.startswith("DECIMAL") or t.startswith("DOUBLE") or t == "FLOAT":
        return "fcNumeric"
    if t.startswith("BLOB SUB_TYPE TEXT"):
        return "fcMemo"
    return "fcEdit"


class Catalogue:
    def __init__(self):
        self.tables, _ = read_columns()
        self.by_prefix = {}
        for name, (prefix, cols) in self.tables.items():
            self.by_prefix.setdefault(prefix, []).append(name)
        self.datasets = read_datasets()
        self.calc = read_calc_fields()
        self.cases = []

    def column_type(self, table, column):
        """The type of a column: in the case's table first, then in its prefix's tables, then anywhere."""
        if table and column in self.tables[table][1]:
            return self.tables[table][1][column]
        for t in self.by_prefix.get(column.split("_")[0], []):
            if column in self.tables[t][1]:
                return self.tables[t][1][column]
        for _, cols in self.tables.values():
            if column in cols:
                return cols[column]
        return None


def tokens_of(line, where):
    try:
        return shlex.split(line, posix=True)
    except ValueError as e:
        raise SourceError("%s: %s" % (where, e))


def split_kv(tokens, where):
    words, keys = [], {}
    for t in tokens:
        m = re.fullmatch(r"([a-z]+)=(.*)", t, re.S)
        if m:
            if m.group(1) in keys and m.group(1) != "sub":
                raise SourceError("%s: %s given twice" % (where, m.group(1)))
            if m.group(1) == "sub":
                keys.setdefault("sub", []).append(m.group(2))
            else:
                keys[m.group(1)] = m.group(2)
        else:
            words.append(t)
    return words, keys


def parse(cat, path):
    case = None
    for lineno, raw in enumerate(open(path, encoding="utf-8"), 1):
        where = "%s:%d" % (os.path.basename(path), lineno)
        line = raw.rstrip("\n")
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        toks = tokens_of(line, where)
        head = toks[0]
        if head == "CASE":
            words, keys = split_kv(toks[1:], where)
            flags = [w for w in words[2:] if w == "nowhere"]
            words = [w for w in words if w != "nowhere"]
            if len(words) != 2:
                raise SourceError("%s: CASE <ID> \"<name>\"" % where)
            keys["nowhere"] = bool(flags)
            case = {"id": words[0], "name": words[1], "keys": keys, "fields": [], "alerts": [],
                    "reports": [], "deletes": [], "charts": [], "where": where}
            cat.cases.append(case)
        elif case is None:
            raise SourceError("%s: a field before the first CASE" % where)
        elif head == "ALERT":
            if len(toks) not in (3, 4):
                raise SourceError("%s: ALERT \"<name>\" \"<statement>\" [\"<condition>\"]" % where)
            case["alerts"].append(tuple(toks[1:]))
        elif head == "CHART":
            if len(toks) != 4:
                raise SourceError("%s: CHART \"<name>\" <category> <value>" % where)
            case["charts"].append(toks[1:])
        elif head == "REPORT":
            words, keys = split_kv(toks[1:], where)
            case["reports"].append((words, keys))
        elif head == "DELETE":
            if len(toks) != 6:
                raise SourceError("%s: DELETE <table> <detail> <master> <count> \"<message>\"" % where)
            case["deletes"].append(toks[1:])
        else:
            words, keys = split_kv(toks, where)
            case["fields"].append((words, keys, where))


def xml_text(value):
    return escape(value)


def prop(out, indent, name, value):
    out.append("%s<%s>%s</%s>" % (indent, name, xml_text(value), name))


def field_metric(cat, case, table, dataset, words, keys, where):
    fid = "" if words[0] == "-" else words[0]
    rest = words[1:]
    caption = None
    flags = set()
    control = None
    for w in rest:
        if w in CONTROLS:
            if control:
                raise SourceError("%s: two kinds" % where)
            control = CONTROLS[w]
        elif w in ("ro", "req", "up", "nc", "btn", "pw", "pagebreak") or w in AGGREGATES:
            flags.add(w)
        elif caption is None:
            caption = w
        else:
            raise SourceError("%s: unknown word %r" % (where, w))
    calc = cat.calc.get(dataset, {})
    own = cat.tables[table][1] if table else {}

    # The data field: given, none for separators and option searches, the ID,
    # or the ID less a numeric suffix (a second row on one column).
    if "f" in keys:
        field = keys["f"]
    elif control in ("fcLine", "fcOptionSearch"):
        field = ""
    else:
        field = fid
        if fid and cat.column_type(table, fid) is None and fid not in calc:
            base = re.sub(r"\d+$", "", fid)
            if base != fid and (cat.column_type(table, base) is not None or base in calc):
                field = base
    is_calc = field in calc
    sql_type = None if (not field or is_calc) else cat.column_type(table, field.split(".")[-1])
    if control is None:
        if "lk" in keys:
            control = "fcLookup"
        elif "cat" in keys or "items" in keys or "list" in keys:
            control = "fcCombo"
        elif is_calc:
            control = calc[field]
        elif sql_type:
            control = control_of_type(sql_type)
        elif field:
            raise SourceError("%s: %s names no known column; give its kind" % (where, field))
        elif not fid:
            raise SourceError("%s: a row without an ID needs its kind" % where)
        else:
            raise SourceError("%s: %s has no column; give its kind" % (where, fid))
    foreign = bool(field) and not is_calc and "." not in field and field not in own
    search_only = not field and control != "fcLine"

    if "v" in keys:
        visible = keys["v"]
    elif control == "fcLine":
        visible = "c"
    elif search_only or "." in field:
        visible = "s"
    elif control == "fcLookup":
        visible = "c"
    elif control == "fcMemo":
        visible = "sc"
    elif is_calc:
        visible = "gc"
    elif foreign:
        visible = "gs"
    else:
        visible = "gsc"
    for ch in visible.replace("-", ""):
        if ch not in VISIBLE:
            raise SourceError("%s: unknown screen %r" % (where, ch))
    if visible == "-":
        visible = ""
    # A case that lists its grid columns shows only those in its list window.
    if "grid" in case["keys"] and "g" in visible and fid not in case["keys"]["grid"].split():
        visible = visible.replace("g", "")
    read_only = "ro" in flags or is_calc or (foreign and control != "fcLookup")
    # The record's own date and time take the moment it is made.
    prefix = cat.tables[table][0] if table else ""
    if "def" not in keys and field == prefix + "_DATA" and control == "fcDate":
        keys = dict(keys, **{"def": "hoje"})
    if "def" not in keys and field == prefix + "_HORA" and control == "fcTime":
        keys = dict(keys, **{"def": "hora"})

    out = ["    <FieldMetric>"]
    ind = "      "
    if fid != field:
        prop(out, ind, "ID", fid)
    if field:
        prop(out, ind, "DataField", field)
    prop(out, ind, "DataDisplay", caption if caption is not None else fid)
    prop(out, ind, "DataWidth", keys.get("w", "100"))
    if "h" in keys:
        prop(out, ind, "DataHeight", keys["h"])
    if read_only:
        prop(out, ind, "DataReadOnly", "True")
    if control != "fcEdit":
        prop(out, ind, "DataControl", control)
    if "req" in flags:
        prop(out, ind, "DataRequired", "True")
    if "rexp" in keys:
        prop(out, ind, "DataReportExpression", keys["rexp"])
        prop(out, ind, "DataReportExpressionMask", keys.get("rmask", ",0.00"))
    elif "sum" in flags and control in NUMERIC:
        prop(out, ind, "DataReportExpression", "SUM(%s.%s)" % (case["id"], field))
        prop(out, ind, "DataReportExpressionMask", ",0.00")
    if "mask" in keys:
        prop(out, ind, "DataMaskDisplay", keys["mask"])
    prop(out, ind, "DataVisible", ", ".join(VISIBLE[c] for c in visible))
    align = keys.get("al")
    if align is None and control in NUMERIC:
        align = "r"
    if align and align != "l":
        prop(out, ind, "DataAlignment", ALIGN[align])
    if "pc" in keys:
        prop(out, ind, "DataCadPercent", keys["pc"])
    if "hint" in keys:
        prop(out, ind, "DataHint", keys["hint"])
    for a, v in AGGREGATES.items():
        if a in flags:
            prop(out, ind, "DataAgreg", v)
    if "agg" in keys:
        prop(out, ind, "DataAgregExpr", keys["agg"])
    if "param" in keys:
        prop(out, ind, "DataParamReplace", keys["param"])
    if "def" in keys:
        prop(out, ind, "DataDefaultValue", keys["def"])
    if "null" in keys:
        prop(out, ind, "DataIsNullValue", keys["null"])
    if "btn" in flags:
        prop(out, ind, "DataButtonCad", "True")
    upper = "up" in flags or (control == "fcEdit" and not read_only and not is_calc and "nc" not in flags
                              and sql_type is not None and ("CHAR" in sql_type.upper()))
    if control in ("fcCombo", "fcAutoLookup") and "nc" not in flags:
        upper = True
    if upper:
        prop(out, ind, "DataCharCase", "ecUpperCase")
    if "pw" in flags:
        prop(out, ind, "DataEditPassword", "True")
    if control == "fcBoolean":
        if field:
            yes, no = keys.get("yes", "0"), keys.get("no", "1")
        else:
            yes, no = keys.get("yes", ""), keys.get("no", "")
        prop(out, ind, "DataBoolCheckedValue", yes)
        prop(out, ind, "DataBoolUncheckedValue", no)
        if keys.get("bss") == "checked":
            prop(out, ind, "DataBoolSearchStyle", "bssChecked")
    if "items" in keys:
        prop(out, ind, "ListItems", "".join(i + "\n" for i in keys["items"].split("|")))
        # A combo without values stores its captions.
        values = keys.get("values", keys["items"])
        prop(out, ind, "ListValues", "".join(i + "\n" for i in values.split("|")))
    if control == "fcAutoLookup":
        prop(out, ind, "ListTableName", keys.get("tbl", table))
    if "cat" in keys:
        prop(out, ind, "ListTableName", "TABCATEGORIAS")
        prop(out, ind, "ListViewField", "TCA_DESCRICAO")
        prop(out, ind, "ListIDField", "TCA_ID")
        prop(out, ind, "ListIDValue", keys["cat"])
        prop(out, ind, "ListDataBase", "BaseDados")
        prop(out, ind, "ListTransaction", "DBTrans")
    if "list" in keys:
        parts = keys["list"].split(":")
        if len(parts) != 2:
            raise SourceError("%s: list=TABLE:COLUMN" % where)
        prop(out, ind, "ListTableName", parts[0])
        prop(out, ind, "ListViewField", parts[1])
        prop(out, ind, "ListDataBase", "BaseDados")
        prop(out, ind, "ListTransaction", "DBTrans")
    if "lk" in keys:
        if keys["lk"] in LOOKUPS:
            ltable, lkey, lview, lform, lwhere = LOOKUPS[keys["lk"]]
        else:
            parts = keys["lk"].split(":")
            if len(parts) not in (3, 4):
                raise SourceError("%s: lk=TABLE:KEY:VIEW[:CASE]" % where)
            ltable, lkey, lview = parts[:3]
            lform = parts[3] if len(parts) == 4 else ""
            lwhere = ""
        lwhere = keys.get("where", lwhere)
        prop(out, ind, "ListTableName", ltable)
        prop(out, ind, "ListDataBase", "BaseDados")
        prop(out, ind, "ListTransaction", "DBTrans")
        prop(out, ind, "ListViewField", lview)
        prop(out, ind, "ListKeyField", lkey)
        if lwhere:
            prop(out, ind, "ListLookupWhere", lwhere)
        if lform:
            prop(out, ind, "ListFormID", lform)
    out.append("    </FieldMetric>")
    return out


def tag_value(lines, tag):
    for l in lines:
        m = re.fullmatch(r"\s*<%s>(.*)</%s>" % (tag, tag), l)
        if m:
            return m.group(1)
    return None


def set_percent(lines, value):
    """Sets the record-line percentage of a field metric's lines (0 removes it)."""
    lines[:] = [l for l in lines if "<DataCadPercent>" not in l]
    if value:
        at = next(i for i, l in enumerate(lines) if "</FieldMetric>" in l)
        lines.insert(at, "      <DataCadPercent>%d</DataCadPercent>" % value)


def close_record_lines(fields):
    """The record window starts a new line after a field without a percentage,
    which takes what is left of its line. A field whose percentage fills its
    line takes the rest instead; one that would not fit closes the line of the
    field before it; a separator or a memo starts on a line of its own."""
    acc, prev = 0, None
    for lines in fields:
        if "dtCad" not in (tag_value(lines, "DataVisible") or ""):
            continue
        pc = int(tag_value(lines, "DataCadPercent") or 0)
        control = tag_value(lines, "DataControl") or "fcEdit"
        if pc == 0:
            if acc > 0 and control in ("fcMemo", "fcLine"):
                set_percent(prev, 0)
            acc = 0
        else:
            if acc + pc > 100:
                set_percent(prev, 0)
                acc = 0
            if acc + pc >= 100:
                set_percent(lines, 0)
                acc = 0
            else:
                acc += pc
        prev = lines


def case_xml(cat, case):
    keys = case["keys"]
    ds = keys.get("ds", "")
    if ds.startswith("DQ"):
        ds = ""  # bound at start-up
    if ds and ds not in cat.datasets:
        raise SourceError("%s: unknown data source %s" % (case["where"], ds))
    dataset, table = cat.datasets.get(ds, ("", ""))
    out = ["  <FormMetric>"]
    ind = "    "
    prop(out, ind, "ID", case["id"])
    prop(out, ind, "FormName", case["name"])
    if ds:
        prop(out, ind, "DataSource", ds)
    prop(out, ind, "EnabledButtons", ", ".join(BUTTONS[b] for b in keys.get("btn", "PR")))
    if "order" in keys:
        prop(out, ind, "OrderBy", keys["order"])
    if "mod" in keys:
        prop(out, ind, "UserModId", keys["mod"])
    if "foto" in keys:
        prop(out, ind, "FieldFoto", keys["foto"])
    for i, sub in enumerate(keys.get("sub", [])):
        parts = sub.split(":")
        n = "" if i == 0 else str(i + 1)
        prop(out, ind, "SubID" + n, parts[0])
        prop(out, ind, "SubName" + n, parts[1])
        prop(out, ind, "SubMasterField" + n, parts[2])
        prop(out, ind, "SubDetailField" + n, parts[3] if len(parts) > 3 else parts[2])
    if "table" in keys:
        prop(out, ind, "TableName", keys["table"])
    if keys.get("nowhere"):
        prop(out, ind, "IncludeWhere", "False")
    out.append("    <FieldMetrics>")
    fields = [field_metric(cat, case, table, dataset, words, fkeys, where)
              for words, fkeys, where in case["fields"]]
    close_record_lines(fields)
    for lines in fields:
        out += ["  " + l for l in lines]
    out.append("    </FieldMetrics>")
    if case["alerts"]:
        out.append("    <AlertMetrics>")
        for alert in case["alerts"]:
            name, sql = alert[0], alert[1]
            out.append("      <AlertMetric>")
            prop(out, "        ", "AlertName", name)
            prop(out, "        ", "AlertSQLCount", sql)
            prop(out, "        ", "AlertSQLFieldCount", "TOTAL")
            # The grid's condition is the count's own WHERE unless given.
            p = sql.upper().find(" WHERE ")
            condition = alert[2] if len(alert) > 2 else (sql[p + 1:] if p >= 0 else "")
            prop(out, "        ", "AlertCondition", condition)
            out.append("      </AlertMetric>")
        out.append("    </AlertMetrics>")
    if case["charts"]:
        out.append("    <ChartMetrics>")
        for name, category, value in case["charts"]:
            out.append("      <ChartMetric>")
            prop(out, "        ", "ChartName", name)
            prop(out, "        ", "ChartFieldList", category)
            prop(out, "        ", "ChartFieldValue", value)
            out.append("      </ChartMetric>")
        out.append("    </ChartMetrics>")
    if case["reports"]:
        out.append("    <ReportMetrics>")
        for words, rkeys in case["reports"]:
            out.append("      <ReportMetric>")
            prop(out, "        ", "ReportName", words[0])
            if "fields" in rkeys:
                prop(out, "        ", "ReportAuto", "True")
                prop(out, "        ", "ReportFields", rkeys["fields"])
            if "group" in rkeys:
                prop(out, "        ", "ReportGroupField", rkeys["group"])
                prop(out, "        ", "ReportGroupTitle", rkeys.get("grouptitle", ""))
            if "pagebreak" in words[1:]:
                prop(out, "        ", "ReportGroupPageBreak", "True")
            out.append("      </ReportMetric>")
        out.append("    </ReportMetrics>")
    if case["deletes"]:
        out.append("    <DeleteMetrics>")
        for table_, detail, master, count, message in case["deletes"]:
            out.append("      <DeleteMetric>")
            prop(out, "        ", "DetailTable", table_)
            prop(out, "        ", "DetailField", detail)
            prop(out, "        ", "MasterField", master)
            prop(out, "        ", "CountField", count)
            prop(out, "        ", "MessageError", message)
            out.append("      </DeleteMetric>")
        out.append("    </DeleteMetrics>")
    out.append("  </FormMetric>")
    return out


def generate():
    cat = Catalogue()
    parse(cat, os.path.join(HERE, "cases.txt"))
    seen = set()
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Generated by app/catalogue/gen_catalogue.py from cases.txt: edit those, not this. -->",
           "<DATACASE>"]
    for case in cat.cases:
        if case["id"] in seen:
            raise SourceError("%s: case %s given twice" % (case["where"], case["id"]))
        seen.add(case["id"])
        out += case_xml(cat, case)
    out.append("</DATACASE>")
    return "\n".join(out) + "\n"


def main():
    try:
        text = generate()
    except SourceError as e:
        sys.exit(str(e))
    target = os.path.join(HERE, "catalogue.xml")
    if "--check" in sys.argv[1:]:
        current = open(target, encoding="utf-8").read() if os.path.exists(target) else ""
        if current != text:
            sys.exit("app/catalogue/catalogue.xml is out of date: run app/catalogue/gen_catalogue.py")
        return
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
