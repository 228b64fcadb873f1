#!/usr/bin/python3
"""Writes the faults of scripts/seed-faults --sweep by mechanical rules.

Each fault is one small edit of a source file: a call statement deleted, a
number halved or doubled, true and false swapped, an operator swapped, a
factor dropped, a sign flipped, a condition negated, a boundary moved, two
arguments swapped, a return value changed or a message's text changed. The
C++ is read as tokens (comments, preprocessor lines and, except for the
messages, string literals never change); no compiler is asked, so some
faults do not compile and the sweep counts them as such.

The same tree gives the same faults in the same order with the same ids: an
id hashes the file, the kind and the changed text, never a line number, so
an edit elsewhere in the file keeps it. The call deletions in the game's
wiring run whole; the other faults run as a sample, chosen by a hash of the
seed and the id, so that the sample too survives edits elsewhere.

    sweep.py list ROOT                       the faults of a tree (TSV)
    sweep.py plan ROOT                       the same with what applying needs
    sweep.py apply PLAN ROOT ID              writes one fault into ROOT
    sweep.py restore PRISTINE ROOT           puts back every file that differs
    sweep.py sync SOURCE ROOT                makes ROOT equal to SOURCE, touching only changed files
    sweep.py select PLAN RESULTS [filters]   the ids to run, in order
    sweep.py record PLAN RESULTS ID ...      appends a result
    sweep.py durations LOG DURATIONS         keeps the seconds each test took
    sweep.py batches PLAN COVERAGE ID DIR    the tests that run the fault's lines, in batches
    sweep.py estimate PLAN DIR < IDS         the expected time of the faults named
    sweep.py table PLAN RESULTS              Markdown tables of the results
    sweep.py check FIXTURE [--update]        the generator's own check (ctest)
"""

import argparse
import collections
import decimal
import filecmp
import hashlib
import os
import re
import shutil
import signal
import sys

SEED = "spaceduel-sweep-1"

# The kinds in the order the tables show them. A fault that two kinds would
# make alike is kept under the first.
KINDS = [
    "call-deleted",
    "number-halved",
    "number-doubled",
    "bool-flipped",
    "arith-swapped",
    "factor-dropped",
    "sign-flipped",
    "condition-negated",
    "boundary-moved",
    "args-swapped",
    "return-changed",
    "text-changed",
]

# The wiring: functions whose every call statement is a fault of its own,
# by file ("*" for all of the file's functions).
WIRING = {
    "src/core/MainLoop.cpp": ["*"],
    "src/core/Game.cpp": [
        "Game::init", "Game::drawUnshownFrame", "Game::update", "Game::draw", "Game::composeFrame",
        "Game::drawScene", "Game::drawSky",
        # The answers to Match and what they hand their work to.
        "Game::fired", "Game::expired", "Game::died", "Game::respawn", "Game::collected", "Game::playSound",
        "Game::powerUp", "Game::addProjectile", "Game::addRocket", "Game::addDeadShip",
        "Game::deleteExpiredShots", "Game::deleteFinishedWrecks",
    ],
    "src/core/PowerUpManager.cpp": ["*"],
    "src/hud/Hud.cpp": ["Hud::update"],
    "src/audio/SoundManager.cpp": ["SoundManager::play"],
    "src/compositor/Renderer.cpp": [
        "Renderer::beginCamera", "Renderer::bindForView", "Renderer::drawObject", "Renderer::postProcess",
        "Renderer::queryLightVisibility", "Renderer::drawFlareSprites", "Renderer::drawScreenQuad",
        "Renderer::applyBloom", "Renderer::applyFlareScreenPass", "Renderer::resolveView",
        "Renderer::finishView", "Renderer::startRasterising", "Renderer::present",
    ],
}
# A call statement naming one of these is a sound call, wiring wherever it is.
SOUND_NAMES = {"playSound", "m_soundManager"}

# How many of each kind's faults outside the whole-run ones the sweep takes,
# by region. A fault took 150 s on average on two shared cores (15 faults,
# commit 22249cc), one that no unit test catches about ten minutes: the
# wiring's call deletions alone fill more than the four hours meant for the
# sweep, so the sample only shows each kind at work (--sample for more).
SAMPLE_PER_KIND = {
    "wiring": 2,
    "rest": 2,
    "shader": 2,
}

KEYWORDS = {
    "alignas", "alignof", "asm", "auto", "bool", "break", "case", "catch", "char", "class", "const",
    "constexpr", "const_cast", "continue", "decltype", "default", "delete", "do", "double",
    "dynamic_cast", "else", "enum", "explicit", "extern", "false", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "nullptr", "operator", "private",
    "protected", "public", "register", "reinterpret_cast", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "throw", "true", "try",
    "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "while",
    "uniform", "in", "out",
}
BUILTIN_TYPES = {"bool", "char", "double", "float", "int", "long", "short", "signed", "unsigned", "void", "auto",
                 "size_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t", "int8_t", "int16_t", "int32_t",
                 "int64_t", "uintptr_t", "GLuint", "GLint", "GLenum", "GLsizei", "GLfloat", "GLvoid", "GLboolean",
                 "GLchar", "Uint8", "Uint32", "Sint16"}
NUMERIC_TYPES = BUILTIN_TYPES - {"void", "auto", "bool", "GLvoid", "GLboolean"}
# Names after which a value ends: what follows them is a binary operator.
NOT_OPERAND_END = KEYWORDS - {"this", "true", "false", "nullptr"}
MESSAGE_STREAMS = {"cout", "cerr", "clog"}
# Calls whose string arguments are messages to the player or the console;
# of the second set only the last argument is shown text.
MESSAGE_CALLS = {"showMessage", "confirmSwitch", "toggleSwitch", "printError", "failRenderTarget"}
MESSAGE_LAST_ARGUMENT_CALLS = {"addText", "addFrame"}
EXIT_CALLS = {"exit", "_exit", "_Exit", "quick_exit"}
PUNCTUATORS = sorted("""
>>= <<= <=> ->* ... :: -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= .*
{ } [ ] ( ) ; : , . ? ~ ! + - * / % ^ & | = < > #
""".split(), key=len, reverse=True)


class Token:
    """One token: its kind, text, offsets and 1-based line."""

    __slots__ = ("kind", "text", "start", "end", "line")

    def __init__(self, kind, text, start, end, line):
        self.kind, self.text, self.start, self.end, self.line = kind, text, start, end, line

    def __repr__(self):
        return f"{self.kind}:{self.text}@{self.line}"


NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|['\w.])*")
IDENT = re.compile(r"[A-Za-z_]\w*")
STRING_PREFIX = re.compile(r'(?:u8|u|U|L)?R?"')


# Splits C++ or GLSL text into tokens, leaving out comments and preprocessor
# lines (with their continuations).
def tokenize(text):
    tokens = []
    i, n, line = 0, len(text), 1
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "#" and at_line_start:
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    line += 1
                    i += 1
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        prefix = STRING_PREFIX.match(text, i)
        if prefix and (prefix.end() - i == 1 or not text[i - 1:i].isalnum()):
            start = i
            if prefix.group().endswith('R"'):
                open_paren = text.index("(", prefix.end())
                delimiter = ")" + text[prefix.end():open_paren] + '"'
                i = text.index(delimiter, open_paren) + len(delimiter)
            else:
                i = prefix.end()
                while i < n and text[i] != '"':
                    i += 2 if text[i] == "\\" else 1
                i += 1
            tokens.append(Token("string", text[start:i], start, i, line))
            line += text.count("\n", start, i)
            continue
        if c == "'":
            start = i
            i += 1
            while i < n and text[i] != "'":
                i += 2 if text[i] == "\\" else 1
            i += 1
            tokens.append(Token("char", text[start:i], start, i, line))
            continue
        number = NUMBER.match(text, i)
        if number:
            tokens.append(Token("number", number.group(), i, number.end(), line))
            i = number.end()
            continue
        ident = IDENT.match(text, i)
        if ident:
            tokens.append(Token("ident", ident.group(), i, ident.end(), line))
            i = ident.end()
            continue
        for p in PUNCTUATORS:
            if text.startswith(p, i):
                tokens.append(Token("punct", p, i, i + len(p), line))
                i += len(p)
                break
        else:
            tokens.append(Token("punct", c, i, i + 1, line))
            i += 1
    return tokens


class Fault:
    """One edit of one file: replace text[start:end] by replacement."""

    def __init__(self, kind, path, start, end, replacement, anchor):
        self.kind, self.path, self.start, self.end, self.replacement = kind, path, start, end, replacement
        self.anchor = anchor  # the token whose line is reported
        self.region = "rest"
        self.function = "-"
        self.lookup = []
        self.scope = ""  # file:first-last of the function around it, if any
        self.id = ""
        self.pick = "no"
        self.rank = ""


class Source:
    """A tokenized file with its brackets matched and its statements found."""

    def __init__(self, path, text):
        self.path, self.text = path, text
        self.tokens = tokenize(text)
        self.match = {}
        self.template_pairs = set()
        self.in_template = set()  # tokens inside template arguments
        self.scope_braces = set()  # braces opening a namespace, class or function body
        self.functions = []  # (name, return-type tokens, open brace index, close brace index)
        self.statement_of = [None] * len(self.tokens)
        self.statements = []  # dicts: start, end (inclusive), kind, function
        self.in_body = [None] * len(self.tokens)  # the function each token's body belongs to
        self._match_brackets()
        self._find_templates()
        self._scan_scope(0, len(self.tokens))

    def t(self, i):
        return self.tokens[i].text if 0 <= i < len(self.tokens) else ""

    # Pairs (), [] and {}.
    def _match_brackets(self):
        stack = []
        pairs = {"(": ")", "[": "]", "{": "}"}
        for i, tok in enumerate(self.tokens):
            if tok.kind != "punct":
                continue
            if tok.text in pairs:
                stack.append(i)
            elif tok.text in (")", "]", "}"):
                while stack and pairs[self.tokens[stack[-1]].text] != tok.text:
                    stack.pop()
                if stack:
                    j = stack.pop()
                    self.match[i], self.match[j] = j, i

    # Marks the < and > of template arguments: a < after a name whose
    # matching > follows with only names, numbers and type punctuation between.
    def _find_templates(self):
        allowed = {"::", "*", "&", ",", "const", "(", ")", "[", "]", "."}
        for i, tok in enumerate(self.tokens):
            if tok.text != "<" or i == 0 or self.tokens[i - 1].kind != "ident":
                continue
            if self.t(i - 1) == "operator":
                continue
            depth, j, closes = 1, i + 1, []
            while j < len(self.tokens) and depth > 0:
                x = self.tokens[j]
                if x.text == "<":
                    depth += 1
                    closes.append(("<", j))
                elif x.text == ">":
                    depth -= 1
                    closes.append((">", j))
                elif x.text == ">>":
                    depth -= 2
                    closes.append((">>", j))
                elif x.kind in ("ident", "number") or x.text in allowed:
                    pass
                else:
                    break
                j += 1
            if depth <= 0:
                self.template_pairs.add(i)
                for _, k in closes:
                    self.template_pairs.add(k)
                self.in_template.update(range(i + 1, j))

    def is_template_bracket(self, i):
        return i in self.template_pairs

    # Walks a namespace or class scope, finding function bodies.
    def _scan_scope(self, i, end):
        decl_start = i
        while i < end:
            text = self.t(i)
            if text == ";":
                decl_start = i + 1
            elif text == "{" and i in self.match:
                close = self.match[i]
                kind = self._classify_brace(decl_start, i)
                if kind in ("scope", "function"):
                    self.scope_braces.add(i)
                if kind == "scope":
                    self._scan_scope(i + 1, close)
                    decl_start = close + 1
                elif kind == "function":
                    name, ret = self._function_name(decl_start, i)
                    func = {"name": name, "ret": ret, "open": i, "close": close}
                    self.functions.append(func)
                    self._scan_block(i + 1, close, func)
                    decl_start = close + 1
                i = close + 1
                continue
            elif text in ("(", "[") and i in self.match:
                i = self.match[i] + 1
                continue
            i += 1

    # What a brace at scope level opens: a scope, a function body or an
    # initializer.
    def _classify_brace(self, start, brace):
        words = [self.t(k) for k in range(start, brace)]
        if words[:1] in (["namespace"], ["extern"]) or (words and words[0] == "inline" and "namespace" in words):
            return "scope"
        depth = 0
        first_paren, first_equal = None, None
        for k in range(start, brace):
            x = self.t(k)
            if x in ("(", "["):
                if x == "(" and depth == 0 and first_paren is None:
                    first_paren = k
                depth += 1
            elif x in (")", "]"):
                depth -= 1
            elif x == "=" and depth == 0 and first_equal is None:
                first_equal = k
            elif x == "{" and depth == 0:
                depth += 1
            elif x == "}" and depth == 0:
                depth -= 1
        if "enum" in words:
            return "init"
        if first_paren is not None and (first_equal is None or first_equal > first_paren):
            return "function"
        if any(w in ("class", "struct", "union") for w in words):
            return "scope"
        return "init"

    # The qualified name before the first parenthesis of a declaration and
    # the tokens of its return type.
    def _function_name(self, start, brace):
        k = start
        depth = 0
        while k < brace:
            if self.t(k) == "[" and self.t(k + 1) == "[":
                k = self.match.get(k, k) + 1
                continue
            if self.t(k) == "(" and depth == 0:
                break
            if self.is_template_bracket(k) and self.t(k) == "<":
                depth += 1
            elif self.is_template_bracket(k) and self.t(k) in (">", ">>"):
                depth -= 1
            k += 1
        j = k - 1
        parts = []
        if j >= start and self.tokens[j].kind == "ident":
            parts.insert(0, self.t(j))
            j -= 1
            while j >= start and self.t(j) in ("::", "~"):
                parts.insert(0, self.t(j))
                j -= 1
                if j >= start and self.tokens[j].kind == "ident" and parts[0] == "::":
                    parts.insert(0, self.t(j))
                    j -= 1
        ret = [self.t(x) for x in range(start, j + 1)
               if self.t(x) not in ("static", "inline", "constexpr", "virtual", "explicit", "[[", "]]")]
        ret = [w for w in ret if w not in ("[", "]", "noreturn", "nodiscard", "maybe_unused")]
        return "".join(parts), ret

    # Records a statement and claims its tokens not yet claimed.
    def _record(self, start, end, kind, func):
        index = len(self.statements)
        self.statements.append({"start": start, "end": end, "kind": kind, "function": func})
        for k in range(start, end + 1):
            if self.statement_of[k] is None:
                self.statement_of[k] = index
            if self.in_body[k] is None:
                self.in_body[k] = func

    def _scan_block(self, i, end, func):
        while i < end:
            i = self._scan_statement(i, end, func)

    # Scans one statement from i; returns the index after it.
    def _scan_statement(self, i, end, func):
        text = self.t(i)
        if text == "{" and i in self.match:
            self._scan_block(i + 1, self.match[i], func)
            return self.match[i] + 1
        if text == ";":
            return i + 1
        if text in ("if", "while", "switch", "for", "catch"):
            j = i + 1
            if self.t(j) == "constexpr":
                j += 1
            if self.t(j) != "(" or j not in self.match:
                return j
            close = self.match[j]
            self._scan_expression(j + 1, close, func)
            self._record(i, close, "header-" + text, func)
            k = self._scan_statement(close + 1, end, func)
            if text == "if" and self.t(k) == "else":
                self._record(k, k, "else", func)
                k = self._scan_statement(k + 1, end, func)
            return k
        if text == "do":
            k = self._scan_statement(i + 1, end, func)
            if self.t(k) == "while" and self.t(k + 1) == "(" and (k + 1) in self.match:
                close = self.match[k + 1]
                self._record(k, close + 1 if self.t(close + 1) == ";" else close, "header-dowhile", func)
                return close + 2
            return k
        if text in ("try", "else"):
            return self._scan_statement(i + 1, end, func)
        if text in ("case", "default"):
            k = i
            while k < end and self.t(k) != ":":
                k += 1
            self._record(i, k, "label", func)
            return k + 1
        k = i
        while k < end and self.t(k) != ";":
            if self.t(k) in ("(", "[", "{") and k in self.match:
                if self.t(k) == "{" and self._is_lambda_body(k):
                    self._scan_block(k + 1, self.match[k], self._lambda(func, k))
                else:
                    self._scan_expression(k + 1, self.match[k], func)
                k = self.match[k] + 1
                continue
            k += 1
        self._record(i, min(k, end - 1) if k >= end else k, "expression", func)
        return k + 1

    # A lambda's body belongs to the function around it, but its return type
    # is unknown.
    def _lambda(self, func, brace):
        return {"name": func["name"], "ret": [], "open": brace, "close": self.match[brace]}

    def _is_lambda_body(self, k):
        return self.t(k - 1) in (")", "]", "mutable") or (self.t(k - 2) == "->")

    # Finds lambda bodies inside an expression.
    def _scan_expression(self, i, end, func):
        k = i
        while k < end:
            if self.t(k) in ("(", "[", "{") and k in self.match:
                if self.t(k) == "{" and self._is_lambda_body(k):
                    self._scan_block(k + 1, self.match[k], self._lambda(func, k))
                else:
                    self._scan_expression(k + 1, self.match[k], func)
                k = self.match[k] + 1
                continue
            k += 1

    # True when the token ends an operand, so that an operator after it is
    # binary.
    def ends_operand(self, i):
        if i < 0:
            return False
        tok = self.tokens[i]
        if tok.kind in ("number", "string", "char"):
            return True
        if tok.kind == "ident":
            return tok.text not in NOT_OPERAND_END
        if tok.text in (")", "]"):
            return True
        return tok.text in (">", ">>") and self.is_template_bracket(i)

    # A * that declares a pointer rather than multiplies: after a type's name
    # (a built-in one, a capitalised one, or any name that starts a
    # declaration) and before a declared name or the end of a type.
    def is_pointer_star(self, i):
        prev, nxt = self.tokens[i - 1], self.t(i + 1)
        next_is_name = i + 1 < len(self.tokens) and self.tokens[i + 1].kind == "ident"
        if not (next_is_name or nxt in (")", ">", ",", "&", "*", "const", ">>")):
            return False
        if (prev.text in (">", ">>") and self.is_template_bracket(i - 1)) or prev.text in ("*", "&"):
            return True
        if prev.kind != "ident":
            return False
        if prev.text in BUILTIN_TYPES or prev.text[:1].isupper() or prev.text == "const":
            return True
        j = i - 1
        while self.t(j - 1) == "::" and j >= 2 and self.tokens[j - 2].kind == "ident":
            j -= 2
        before = self.t(j - 1)
        starts = {";", "{", "}", "const", "static", "constexpr", "<", "", "inline"}
        if before in starts or (before == "(" and self.t(j - 2) in ("for", "if", "while", "switch", "catch")):
            return True
        # Outside a body, a parameter list declares too.
        return self.in_body[i] is None and before in ("(", ",")

    # The first token of the postfix expression that ends at token i.
    def operand_start(self, i):
        k = i
        while True:
            x = self.t(k)
            if x in (")", "]") and k in self.match:
                k = self.match[k]
                before = self.t(k - 1)
                if self.tokens[k - 1].kind == "ident" and before not in NOT_OPERAND_END - {"sizeof", "alignof", "decltype", "typeid"} \
                        or before in (">", ">>") and self.is_template_bracket(k - 1) or before in (")", "]"):
                    k -= 1
                    continue
                return k
            if x in (">", ">>") and self.is_template_bracket(k):
                depth = 0
                while k >= 0:
                    if self.is_template_bracket(k):
                        depth += {"<": -1, ">": 1, ">>": 2}.get(self.t(k), 0)
                    if depth <= 0:
                        break
                    k -= 1
                k -= 1
                continue
            if self.tokens[k].kind in ("ident", "number", "string", "char"):
                if self.t(k - 1) in (".", "->", "::"):
                    k -= 2
                    continue
                return k
            return k

    # The last token of the operand that starts at token i (unary signs,
    # a name chain with calls, indexes and members, a number or a group).
    def operand_end(self, i):
        k = i
        while self.t(k) in ("-", "+", "!", "~", "*", "&"):
            k += 1
        if k >= len(self.tokens):
            return None
        if self.t(k) in ("(",) and k in self.match:
            k = self.match[k]
        elif self.tokens[k].kind in ("number", "string", "char"):
            pass
        elif self.tokens[k].kind == "ident":
            pass
        else:
            return None
        while True:
            nxt = self.t(k + 1)
            if nxt in ("(", "[") and (k + 1) in self.match:
                k = self.match[k + 1]
            elif nxt in (".", "->", "::") and k + 2 < len(self.tokens) and self.tokens[k + 2].kind == "ident":
                k += 2
            elif nxt == "<" and self.is_template_bracket(k + 1):
                depth, j = 0, k + 1
                while j < len(self.tokens):
                    if self.is_template_bracket(j):
                        depth += {"<": 1, ">": -1, ">>": -2}.get(self.t(j), 0)
                    if depth <= 0:
                        break
                    j += 1
                k = j
            else:
                return k


# Collapses whitespace.
def collapse(s):
    return " ".join(s.split())


# The lines from the start of one offset's line to the end of another's.
def line_span(text, start, end):
    first = text.rfind("\n", 0, start) + 1
    last = text.find("\n", end)
    return first, (len(text) if last < 0 else last)


# Halves or doubles a number literal, keeping its base and suffix; None when
# the value does not change or the literal is not understood.
def scale_number(literal, factor):
    body = literal.replace("'", "")
    m = re.fullmatch(r"(0[xX][0-9a-fA-F]+|0[bB][01]+|[0-9]+)([uUlL]*)", body)
    if m:
        digits, suffix = m.groups()
        value = int(digits, 0) if not (digits.startswith("0") and len(digits) > 1 and digits.isdigit()) \
            else int(digits, 8)
        scaled = value * 2 if factor == 2 else value // 2
        if scaled == value:
            return None
        if digits[:2].lower() == "0x":
            text = digits[:2] + (format(scaled, "X") if digits[2:].isupper() else format(scaled, "x"))
        elif digits[:2].lower() == "0b":
            text = digits[:2] + format(scaled, "b")
        else:
            text = str(scaled)
        return text + suffix
    m = re.fullmatch(r"([0-9]*\.?[0-9]*(?:[eE][+-]?[0-9]+)?)([fFlL]?)", body)
    if not m or not m.group(1):
        return None
    mantissa, suffix = m.groups()
    try:
        value = decimal.Decimal(mantissa)
    except decimal.InvalidOperation:
        return None
    scaled = value * 2 if factor == 2 else value / 2
    if scaled == value:
        return None
    text = str(scaled).lower().replace("e+", "e")
    if not any(ch in text for ch in ".e"):
        text += ".0"
    return text + suffix


# Drops a string literal's last character (a whole escape sequence when it
# ends with one).
def drop_last_character(literal):
    quote = literal.index('"')
    body = literal[quote + 1:-1]
    if not body:
        return None
    if len(body) >= 2 and body[-2] == "\\" and (len(body) < 3 or body[-3] != "\\"):
        body = body[:-2]
    else:
        body = body[:-1]
    return literal[:quote + 1] + body + '"'


# Swaps the case of the first word of three letters or more.
def change_word(literal):
    quote = literal.index('"')
    m = re.search(r"(?<![\\A-Za-z])[A-Za-z]{3,}", literal[quote + 1:-1])
    if not m:
        return None
    start, end = quote + 1 + m.start(), quote + 1 + m.end()
    return literal[:start] + literal[start:end].swapcase() + literal[end:]


class Generator:
    """Makes the faults of one file."""

    def __init__(self, source, wiring):
        self.src = source
        self.wiring = wiring  # function names of the file's wiring, "*" for all
        self.faults = []

    def add(self, kind, start, end, replacement, anchor):
        self.faults.append(Fault(kind, self.src.path, start, end, replacement, anchor))

    def token_fault(self, kind, i, replacement):
        tok = self.src.tokens[i]
        self.add(kind, tok.start, tok.end, replacement, i)

    def run(self):
        self.calls()
        self.numbers()
        self.bools()
        self.arithmetic()
        self.factors()
        self.signs()
        self.conditions()
        self.boundaries()
        self.argument_swaps()
        self.returns()
        self.texts()
        return self.faults

    # (a) A statement that is nothing but a call goes.
    def calls(self):
        s = self.src
        for st in s.statements:
            if st["kind"] != "expression" or st["function"] is None:
                continue
            start, end = st["start"], st["end"]
            if s.t(end) != ";" or not self.is_call_chain(start, end):
                continue
            self.add("call-deleted", s.tokens[start].start, s.tokens[end].end, "{}", start)

    # True when tokens start..end-1 are a name chain whose last step is a call.
    def is_call_chain(self, start, end):
        s = self.src
        k = start
        if s.t(k) == "::":
            k += 1
        if s.tokens[k].kind != "ident" or (s.t(k) in KEYWORDS and s.t(k) != "this"):
            return False
        k += 1
        last_call = False
        while k < end:
            x = s.t(k)
            if x in ("::", ".", "->") and s.tokens[k + 1].kind == "ident":
                k += 2
                last_call = False
            elif x == "(" and k in s.match:
                k = s.match[k] + 1
                last_call = True
            elif x == "[" and k in s.match:
                k = s.match[k] + 1
                last_call = False
            elif x == "<" and s.is_template_bracket(k):
                depth = 0
                while k < end:
                    if s.is_template_bracket(k):
                        depth += {"<": 1, ">": -1, ">>": -2}.get(s.t(k), 0)
                    k += 1
                    if depth <= 0:
                        break
                last_call = False
            else:
                return False
        return last_call

    # (b) Every number halved and, separately, doubled.
    def numbers(self):
        for i, tok in enumerate(self.src.tokens):
            if tok.kind != "number":
                continue
            for kind, factor in (("number-halved", 0.5), ("number-doubled", 2)):
                scaled = scale_number(tok.text, factor)
                if scaled is not None:
                    self.token_fault(kind, i, scaled)

    # (c) true and false swapped.
    def bools(self):
        for i, tok in enumerate(self.src.tokens):
            if tok.text in ("true", "false") and tok.kind == "ident":
                self.token_fault("bool-flipped", i, "false" if tok.text == "true" else "true")

    # (d) + and -, * and / swapped where they are binary operators.
    def arithmetic(self):
        s = self.src
        swap = {"+": "-", "-": "+", "*": "/", "/": "*", "+=": "-=", "-=": "+=", "*=": "/=", "/=": "*="}
        for i, tok in enumerate(s.tokens):
            if tok.kind != "punct" or tok.text not in swap:
                continue
            if tok.text in ("+", "-", "*", "/") and not s.ends_operand(i - 1):
                continue
            if tok.text == "*" and s.is_pointer_star(i):
                continue
            self.token_fault("arith-swapped", i, swap[tok.text])

    # (d) One factor of a product dropped, each side in turn.
    def factors(self):
        s = self.src
        for i, tok in enumerate(s.tokens):
            if tok.text != "*" or tok.kind != "punct" or not s.ends_operand(i - 1) or s.is_pointer_star(i):
                continue
            left = s.operand_start(i - 1)
            right = s.operand_end(i + 1)
            if left is None or right is None or left >= i:
                continue
            # Keep the left factor: "* right" goes.
            self.add("factor-dropped", s.tokens[i - 1].end, s.tokens[right].end, "", i)
            # Keep the right factor: "left *" goes.
            self.add("factor-dropped", s.tokens[left].start, s.tokens[i + 1].start, "", i)

    # (d) A unary minus removed; one added before a number, and before the
    # name on the right of a * or / (a value, evidently: it is multiplied).
    def signs(self):
        s = self.src
        for i, tok in enumerate(s.tokens):
            if tok.text == "-" and tok.kind == "punct" and not s.ends_operand(i - 1):
                nxt = s.tokens[i + 1] if i + 1 < len(s.tokens) else None
                if nxt is not None and (nxt.kind in ("number", "ident") or nxt.text == "("):
                    self.add("sign-flipped", tok.start, nxt.start, "", i)
            elif tok.kind == "number" and s.t(i - 1) != "-" and scale_number(tok.text, 2) is not None \
                    and not s.ends_operand(i - 1) and s.t(i - 1) != "[" and i not in s.in_template:
                self.add("sign-flipped", tok.start, tok.start, "-", i)
            elif tok.text in ("*", "/") and tok.kind == "punct" and s.ends_operand(i - 1) \
                    and not (tok.text == "*" and s.is_pointer_star(i)) and i + 1 < len(s.tokens) \
                    and s.tokens[i + 1].kind == "ident" and s.t(i + 1) not in KEYWORDS:
                self.add("sign-flipped", s.tokens[i + 1].start, s.tokens[i + 1].start, "-", i + 1)

    # (d) An if's, a while's or a ternary's condition negated.
    def conditions(self):
        s = self.src
        for st in s.statements:
            if st["kind"] in ("header-if", "header-while", "header-dowhile"):
                k = st["start"] + 1
                if s.t(k) == "constexpr":
                    k += 1
                if s.t(k) != "(":
                    continue
                close = s.match[k]
                if close - k < 2:
                    continue
                self.negate(k + 1, close - 1, k + 1)
        stops = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", ",", "(", "[", "{", ";", "?",
                 ":", "}", "return"}
        for i, tok in enumerate(s.tokens):
            if tok.text != "?" or tok.kind != "punct":
                continue
            k = i - 1
            while k >= 0 and s.t(k) not in stops:
                if s.t(k) in (")", "]", "}") and k in s.match:
                    k = s.match[k]
                k -= 1
            if k + 1 <= i - 1:
                self.negate(k + 1, i - 1, i)

    def negate(self, first, last, anchor):
        s = self.src
        start, end = s.tokens[first].start, s.tokens[last].end
        self.add("condition-negated", start, end, "!(" + s.text[start:end] + ")", anchor)

    # (d) < and <=, > and >= swapped where they compare.
    def boundaries(self):
        s = self.src
        swap = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
        for i, tok in enumerate(s.tokens):
            if tok.kind == "punct" and tok.text in swap and not s.is_template_bracket(i) \
                    and s.t(i - 1) != "operator":
                self.token_fault("boundary-moved", i, swap[tok.text])

    # The calls of the file with each argument's first and last token.
    def calls_with_arguments(self):
        s = self.src
        for i, tok in enumerate(s.tokens):
            if tok.text != "(" or i not in s.match or i == 0:
                continue
            prev = s.tokens[i - 1]
            callee = (prev.kind == "ident" and prev.text not in KEYWORDS | {"static_assert"}) or \
                (prev.text in (">", ">>") and s.is_template_bracket(i - 1))
            if not callee:
                continue
            close = s.match[i]
            args, k, arg_start = [], i + 1, i + 1
            while k < close:
                x = s.t(k)
                if x in ("(", "[", "{") and k in s.match:
                    k = s.match[k] + 1
                    continue
                if x == "<" and s.is_template_bracket(k):
                    depth = 0
                    while k < close:
                        if s.is_template_bracket(k):
                            depth += {"<": 1, ">": -1, ">>": -2}.get(s.t(k), 0)
                        k += 1
                        if depth <= 0:
                            break
                    continue
                if x == ",":
                    args.append((arg_start, k - 1))
                    arg_start = k + 1
                k += 1
            if arg_start < close:
                args.append((arg_start, close - 1))
            yield i, args

    # The kind of a simple argument: a name chain, a number of one type, a
    # string or a truth value; None for anything else.
    def simple_kind(self, a, b):
        s = self.src
        if s.t(a) == "-" and a < b:
            a += 1
        toks = s.tokens[a:b + 1]
        if len(toks) == 1:
            tok = toks[0]
            if tok.kind == "number":
                return "float" if re.search(r"[.eE]|[fF]$", tok.text) and not tok.text.lower().startswith("0x") \
                    else "integer"
            if tok.kind in ("string", "char"):
                return tok.kind
            if tok.text in ("true", "false"):
                return "bool"
            if tok.text == "nullptr":
                return None
        if all(t.kind == "ident" if n % 2 == 0 else t.text in ("::", ".", "->") for n, t in enumerate(toks)) \
                and len(toks) % 2 == 1 and toks[0].text not in KEYWORDS | {"this"}:
            return "name"
        return None

    # (d) Two neighbouring simple arguments of one kind swapped.
    def argument_swaps(self):
        s = self.src
        for _, args in self.calls_with_arguments():
            for (a1, b1), (a2, b2) in zip(args, args[1:]):
                kind = self.simple_kind(a1, b1)
                if kind is None or kind != self.simple_kind(a2, b2):
                    continue
                first = s.text[s.tokens[a1].start:s.tokens[b1].end]
                second = s.text[s.tokens[a2].start:s.tokens[b2].end]
                if first == second:
                    continue
                between = s.text[s.tokens[b1].end:s.tokens[a2].start]
                self.add("args-swapped", s.tokens[a1].start, s.tokens[b2].end, second + between + first, a1)

    # (d) A returned value changed by the function's type, and exit codes
    # swapped between 0 and 1.
    def returns(self):
        s = self.src
        for st in s.statements:
            if st["kind"] != "expression" or s.t(st["start"]) != "return" or st["function"] is None:
                continue
            first, last = st["start"] + 1, st["end"] - 1
            if last < first or s.t(st["end"]) != ";":
                continue
            expression = s.text[s.tokens[first].start:s.tokens[last].end]
            ret = st["function"]["ret"]
            if first == last and expression in ("true", "false"):
                continue
            replacement = None
            if ret == ["bool"] or ret == ["const", "bool"]:
                replacement = "!" + expression if first == last else "!(" + expression + ")"
            elif ret and ret[-1] == "*":
                replacement = None if expression == "nullptr" else "nullptr"
            elif ret and ret[-1] in NUMERIC_TYPES:
                if first == last and s.tokens[first].kind == "number":
                    replacement = "1" if re.fullmatch(r"0[uUlL]*|0?\.0*[fF]?|0\.0*[fF]?", expression) else "0"
                else:
                    replacement = "0"
            if replacement is not None and replacement != expression:
                self.add("return-changed", s.tokens[first].start, s.tokens[last].end, replacement, st["start"])
        for start, args in self.calls_with_arguments():
            if s.t(start - 1) in EXIT_CALLS and len(args) == 1 and args[0][0] == args[0][1]:
                tok = s.tokens[args[0][0]]
                if tok.kind == "number":
                    self.token_fault("return-changed", args[0][0], "1" if tok.text == "0" else "0")

    # The string literals that are messages: in a console stream statement or
    # an argument of a call that shows or prints a message.
    def message_literals(self):
        s = self.src
        found = set()
        for index, st in enumerate(s.statements):
            if any(s.t(k) in MESSAGE_STREAMS for k in range(st["start"], st["end"] + 1)):
                found.update(k for k in range(st["start"], st["end"] + 1) if s.tokens[k].kind == "string"
                             and s.statement_of[k] == index)
        for start, args in self.calls_with_arguments():
            name = s.t(start - 1)
            if name in MESSAGE_CALLS:
                chosen = args
            elif name in MESSAGE_LAST_ARGUMENT_CALLS:
                chosen = args[-1:]
            else:
                continue
            for a, b in chosen:
                found.update(k for k in range(a, b + 1) if s.tokens[k].kind == "string")
        return sorted(found)

    # (d) A message's text changed: its last character dropped, or a word's
    # case swapped.
    def texts(self):
        for i in self.message_literals():
            literal = self.src.tokens[i].text
            for changed in (drop_last_character(literal), change_word(literal)):
                if changed is not None and changed != literal:
                    self.token_fault("text-changed", i, changed)


# The faults of a shader: only its mode comparisons, the number halved and
# doubled and a < or > boundary moved.
def shader_faults(source, program):
    s = source
    faults = []
    for i, tok in enumerate(s.tokens):
        if tok.text != "shaderModeSwitch":
            continue
        for op_index, number_index in ((i + 1, i + 2), (i - 1, i - 2)):
            if not (0 <= number_index < len(s.tokens)):
                continue
            op, number = s.tokens[op_index], s.tokens[number_index]
            if op.text not in ("==", "!=", "<", "<=", ">", ">=") or number.kind != "number":
                continue
            for kind, factor in (("number-halved", 0.5), ("number-doubled", 2)):
                scaled = scale_number(number.text, factor)
                if scaled is not None:
                    faults.append(Fault(kind, s.path, number.start, number.end, scaled, number_index))
            swap = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
            if op.text in swap:
                faults.append(Fault("boundary-moved", s.path, op.start, op.end, swap[op.text], op_index))
    for f in faults:
        f.region = "shader"
        f.function = program
    return faults


# The shader files of a tree and the C++ files, relative to the root.
def tree_files(root):
    sources, shaders = [], []
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in files:
            if name.endswith(".cpp"):
                sources.append(os.path.relpath(os.path.join(folder, name), root))
    shader_dir = os.path.join(root, "data", "shader")
    if os.path.isdir(shader_dir):
        for name in os.listdir(shader_dir):
            if name.rsplit(".", 1)[-1] in ("vert", "frag", "geom"):
                shaders.append(os.path.join("data", "shader", name))
    return sorted(sources), sorted(shaders)


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return f.read()


# The lines where tests see a fault take effect: the lines of its statement,
# and for a constant the lines that use it.
def lookup_lines(source, fault):
    s = source
    index = fault.anchor
    lines = set()
    st_index = s.statement_of[index]
    if st_index is not None:
        st = s.statements[st_index]
        lines.update(range(s.tokens[st["start"]].line, s.tokens[st["end"]].line + 1))
        declared = declared_name(s, st["start"], st["end"]) if s.t(st["start"]) in ("const", "constexpr", "static") \
            else None
        scope = (st["function"]["open"], st["function"]["close"]) if st["function"] else (0, len(s.tokens))
    else:
        lines.add(s.tokens[index].line)
        start, end = declaration_around(s, index)
        declared = declared_name(s, start, end)
        scope = (0, len(s.tokens))
    if declared:
        for k in range(scope[0], scope[1]):
            if s.tokens[k].text == declared and s.in_body[k] is not None:
                lines.add(s.tokens[k].line)
    return sorted(lines)


# The tokens of the scope-level declaration holding token i: back to the
# last ; or the brace of the scope around it, skipping whole groups.
def declaration_around(s, i):
    start = i
    while start > 0:
        x = s.t(start - 1)
        if x == ";" or (x == "{" and (start - 1) in s.scope_braces):
            break
        if x in ("}", ")", "]") and (start - 1) in s.match:
            opening = s.match[start - 1]
            if opening in s.scope_braces:
                break
            start = opening
            continue
        start -= 1
    end = i
    while end < len(s.tokens) - 1 and s.t(end) != ";":
        if s.t(end) in ("(", "[", "{") and end in s.match:
            end = s.match[end]
        end += 1
    return start, end


# The name a declaration introduces: the last name before its first = [ { (.
def declared_name(s, start, end):
    name = None
    for k in range(start, end + 1):
        if s.t(k) in ("=", "[", "{", "(", ";"):
            break
        if s.tokens[k].kind == "ident" and s.t(k) not in KEYWORDS:
            name = s.t(k)
    return name


# Every fault of the tree at root, ids given and the sample picked.
def generate(root, sources=None, shaders=None, wiring=None, seed=SEED, sample=None):
    if sources is None:
        sources, shaders = tree_files(root)
    wiring = WIRING if wiring is None else wiring
    sample = SAMPLE_PER_KIND if sample is None else sample
    texts = {}
    faults = []
    parsed = {}
    for path in sources:
        text = read(root, path)
        texts[path] = text
        source = Source(path, text)
        parsed[path] = source
        generator = Generator(source, wiring.get(path, []))
        for f in generator.run():
            func = source.in_body[f.anchor]
            f.function = func["name"] if func else "-"
            names = wiring.get(path, [])
            in_wiring = func is not None and ("*" in names or func["name"] in names)
            st = source.statement_of[f.anchor]
            is_sound = st is not None and any(
                source.t(k) in SOUND_NAMES for k in range(source.statements[st]["start"],
                                                          source.statements[st]["end"] + 1))
            f.region = "wiring" if in_wiring or (is_sound and f.kind == "call-deleted") else "rest"
            f.lookup = [(path, line) for line in lookup_lines(source, f)]
            if func:
                f.scope = f"{path}:{source.tokens[func['open']].line}-{source.tokens[func['close']].line}"
            faults.append(f)
    for path in shaders or []:
        text = read(root, path)
        texts[path] = text
        program = os.path.basename(path).rsplit(".", 1)[0]
        program_id = program[:-len("Shader")] if program.endswith("Shader") else program
        uses = [(p, s.tokens[k].line) for p, s in parsed.items() for k in range(len(s.tokens) - 2)
                if s.t(k) == "ProgramId" and s.t(k + 1) == "::" and s.t(k + 2) == program_id]
        for f in shader_faults(Source(path, text), "ProgramId::" + program_id):
            f.lookup = sorted(set(uses))
            faults.append(f)
    # One fault per edit, under the first kind that makes it.
    seen = set()
    unique = []
    for f in sorted(faults, key=lambda f: (KINDS.index(f.kind), f.path, f.start)):
        key = (f.path, f.start, f.end, f.replacement)
        if key not in seen:
            seen.add(key)
            unique.append(f)
    faults = sorted(unique, key=lambda f: (f.path, f.start, KINDS.index(f.kind), f.end, f.replacement))
    occurrences = collections.Counter()
    for f in faults:
        before, after = change_lines(texts[f.path], f)
        f.before, f.after = before, after
        f.line = texts[f.path].count("\n", 0, f.start) + 1
        key = (f.path, f.kind, before, after)
        occurrences[key] += 1
        digest = hashlib.sha1("\0".join([f.path, f.kind, before, after, str(occurrences[key])]).encode())
        f.id = f.kind + "-" + digest.hexdigest()[:8]
        f.rank = hashlib.sha1((seed + "\0" + f.id).encode()).hexdigest()
    pick_sample(faults, sample)
    whole = [f for f in faults if f.pick == "whole"]
    sampled = sorted((f for f in faults if f.pick == "sample"), key=lambda f: f.rank)
    rest = [f for f in faults if f.pick == "no"]
    return whole + sampled + rest


# The wiring's call deletions run whole; of every other kind the faults of
# lowest rank run, so many per kind and region.
def pick_sample(faults, sample):
    strata = collections.defaultdict(list)
    for f in faults:
        if f.region == "wiring" and f.kind == "call-deleted":
            f.pick = "whole"
        else:
            strata[(f.region, f.kind)].append(f)
    for (region, _), group in strata.items():
        for f in sorted(group, key=lambda f: f.rank)[:sample.get(region, 0)]:
            f.pick = "sample"


# The changed lines before and after, each collapsed onto one line.
def change_lines(text, f):
    first, last = line_span(text, f.start, f.end)
    before = text[first:last]
    after = text[first:f.start] + f.replacement + text[f.end:last]
    return collapse(before), collapse(after)


def escape(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def unescape(s):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n"}.get(m.group(1), m.group(1)), s)


PLAN_COLUMNS = ["id", "kind", "region", "run", "file", "line", "function", "lookup", "start", "end", "original",
                "replacement", "before", "after", "scope"]
LIST_COLUMNS = ["id", "kind", "region", "run", "file", "line", "function", "before", "after"]
RESULT_COLUMNS = ["id", "kind", "file", "line", "before", "after", "outcome", "test", "seconds", "note", "commit"]
OUTCOMES = ["not-compiling", "caught", "pictures", "not-caught"]


# Rows of the plan, one per fault.
def plan_rows(root, faults):
    rows = []
    for f in faults:
        text = read(root, f.path)
        rows.append({
            "id": f.id, "kind": f.kind, "region": f.region, "run": {"no": "-"}.get(f.pick, f.pick),
            "file": f.path, "line": str(f.line), "function": f.function,
            "lookup": ",".join(f"{p}:{n}" for p, n in f.lookup), "start": str(f.start), "end": str(f.end),
            "original": escape(text[f.start:f.end]), "replacement": escape(f.replacement),
            "before": escape(f.before), "after": escape(f.after), "scope": f.scope,
        })
    return rows


def write_rows(out, columns, rows):
    out.write("\t".join(columns) + "\n")
    for row in rows:
        out.write("\t".join(row[c] for c in columns) + "\n")


def read_rows(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    if not lines:
        return []
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[1:] if line]


# The latest result of every fault.
def latest_results(path):
    latest = {}
    for row in read_rows(path):
        latest[row["id"]] = row
    return latest


def cmd_list(args):
    rows = plan_rows(args.root, generate(args.root, seed=args.seed, sample=sample_option(args.sample)))
    write_rows(sys.stdout, PLAN_COLUMNS if args.command == "plan" else LIST_COLUMNS, rows)


def sample_option(value):
    if not value:
        return None
    counts = [int(x) for x in value.split(",")]
    counts += [counts[-1]] * (3 - len(counts))
    return dict(zip(("wiring", "rest", "shader"), counts))


def plan_by_id(path):
    return {row["id"]: row for row in read_rows(path)}


# Writes one fault into the tree, checking that the text it replaces is
# still there.
def cmd_apply(args):
    row = plan_by_id(args.plan).get(args.id)
    if row is None:
        sys.exit(f"no fault {args.id} in {args.plan}")
    path = os.path.join(args.root, row["file"])
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start, end = int(row["start"]), int(row["end"])
    if text[start:end] != unescape(row["original"]):
        sys.exit(f"{row['file']} no longer holds the text of {args.id}")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text[:start] + unescape(row["replacement"]) + text[end:])
    print(row["file"])


# The files a sweep may change, relative to the root.
def changeable_files(root):
    sources, shaders = tree_files(root)
    return sources + shaders


# Copies back every changeable file that differs from the pristine tree.
def cmd_restore(args):
    for path in changeable_files(args.pristine):
        good, here = os.path.join(args.pristine, path), os.path.join(args.root, path)
        if not os.path.exists(here) or not filecmp.cmp(good, here, shallow=False):
            shutil.copyfile(good, here)
            print(f"restored {path}")


# Makes root hold exactly the files of source; files alike are left alone,
# so a build of root recompiles only what changed.
def cmd_sync(args):
    wanted = set()
    for folder, _, files in os.walk(args.source):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), args.source)
            wanted.add(path)
            here = os.path.join(args.root, path)
            there = os.path.join(args.source, path)
            if os.path.islink(there):
                if not os.path.islink(here) or os.readlink(here) != os.readlink(there):
                    if os.path.lexists(here):
                        os.remove(here)
                    os.makedirs(os.path.dirname(here), exist_ok=True)
                    os.symlink(os.readlink(there), here)
                    print(f"updated {path}")
                continue
            if os.path.islink(here) or not os.path.exists(here) or not filecmp.cmp(there, here, shallow=False):
                if os.path.lexists(here):
                    os.remove(here)
                os.makedirs(os.path.dirname(here), exist_ok=True)
                shutil.copyfile(there, here)
                shutil.copymode(there, here)
                print(f"updated {path}")
    for folder, _, files in os.walk(args.root):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), args.root)
            if path not in wanted:
                os.remove(os.path.join(args.root, path))
                print(f"removed {path}")


# The ids to run, in the plan's order: the faults of the sweep (or any
# named by --only-ids) not yet done, narrowed by kind and file. A rerun takes
# instead the faults whose result, as it stood when the rerun began (the
# first rerun_from rows), has one of the given outcomes, and that the rerun
# has not yet redone.
def cmd_select(args):
    plan = read_rows(args.plan)
    latest = latest_results(args.results)
    if args.rerun:
        wanted = set(args.rerun.split(","))
        unknown = wanted - set(OUTCOMES)
        if unknown:
            sys.exit("unknown outcomes: " + ", ".join(sorted(unknown)) + " (known: " + ", ".join(OUTCOMES) + ")")
        rows = read_rows(args.results)
        before = {row["id"]: row for row in rows[:args.rerun_from]}
        redone = {row["id"] for row in rows[args.rerun_from:]}
    ids = set(args.only_ids.split(",")) if args.only_ids else None
    kinds = set(args.kind.split(",")) if args.kind else None
    chosen = []
    for row in plan:
        if ids is not None and row["id"] not in ids:
            continue
        if kinds and row["kind"] not in kinds:
            continue
        if args.file and args.file not in row["file"]:
            continue
        if args.rerun:
            if row["id"] in redone or before.get(row["id"], {}).get("outcome") not in wanted:
                continue
        elif row["id"] in latest or (ids is None and row["run"] == "-"):
            continue
        chosen.append(row["id"])
    if args.limit:
        chosen = chosen[:args.limit]
    print("\n".join(chosen))


# Escapes a test name for a ctest regular expression.
def regex_escape(name):
    return re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", name)


CTEST_RESULT = re.compile(r"Test +#\d+: (.+?) \.{3,}\s*(?:\*\*\*)?[A-Za-z][A-Za-z ]*?\s+([0-9.]+) sec")


# Keeps the seconds each test took in ctest's output (a log) in durations.
def cmd_durations(args):
    durations = read_durations(args.durations)
    with open(args.log, encoding="utf-8", errors="replace") as f:
        for match in CTEST_RESULT.finditer(f.read()):
            durations[match.group(1)] = float(match.group(2))
    write_durations(args.durations, durations)


# Writes the seconds of each test, by name, in place of the file at path.
def write_durations(path, durations):
    with open(path + ".new", "w", encoding="utf-8") as out:
        for name in sorted(durations):
            out.write(f"{name}\t{durations[name]}\n")
    os.replace(path + ".new", path)


def read_durations(path):
    durations = {}
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            name, _, seconds = line.rstrip("\n").rpartition("\t")
            if name:
                durations[name] = float(seconds)
    return durations


# The tests that execute the fault's lines, by label, in batches for ctest
# (a line "LABEL<TAB>COUNT<TAB>REGEX" each), then a line "note<TAB>..".
# Within a label the tests that caught the latest faults come first, then
# the quickest: with no better guess of which test fails, the quickest first
# find a failure soonest. The batches grow (1, 2, 4, ... times the jobs), so
# a failure early in the order ends the stage early, and the later, larger
# batches keep ctest's own overhead small.
def cmd_batches(args):
    tests, by_label, note = covering_tests(args.plan, args.coverage, args.id)
    durations = read_durations(os.path.join(args.dir, "durations.tsv"))
    known = sorted(durations.values())
    typical = known[len(known) // 2] if known else 1.0
    recent = {}
    for n, row in enumerate(read_rows(os.path.join(args.dir, "results.tsv"))):
        if row["outcome"] in ("caught", "pictures"):
            recent[row["test"]] = n
    lines = []
    for label, jobs in (("unit", args.jobs), ("e2e", 1), ("pictures", 1)):
        names = sorted(by_label[label], key=lambda name: (-recent.get(name, -1), durations.get(name, typical), name))
        size, k = jobs, 0
        while k < len(names):
            batch = names[k:k + size] if label != "pictures" else names
            lines.append(f"{label}\t{len(batch)}\t^(" + "|".join(regex_escape(n) for n in batch) + ")$")
            k += len(batch)
            size *= 2
    lines.append("note\t" + note)
    print("\n".join(lines))


# The names of the tests that execute the fault's lines, by label, and a
# note when none does. The optimiser leaves some lines without a record of
# their own (a switch made a table, a constant folded into its use): when no
# line of the fault has a record, run or not, the tests of its function
# stand in.
def covering_tests(plan, coverage, fault_id):
    row = plan_by_id(plan)[fault_id]
    tests = {}
    for line in open(os.path.join(coverage, "tests.tsv"), encoding="utf-8").read().splitlines():
        if line.strip():
            index, name, label = line.split("\t")[:3]
            tests[index] = (name, label)
    wanted = {p_line for p_line in row["lookup"].split(",") if p_line}
    recorded = {}
    for line in open(os.path.join(coverage, "line-tests.tsv"), encoding="utf-8"):
        parts = line.rstrip("\n").split("\t")
        if len(parts) >= 3:
            recorded[f"{parts[0]}:{parts[1]}"] = [x for x in parts[2].split(",") if x]
    hit = {index for place in wanted for index in recorded.get(place, [])}
    unexecuted_path = os.path.join(coverage, "unexecuted-lines.txt")
    unexecuted = set(open(unexecuted_path, encoding="utf-8").read().split()) if os.path.exists(unexecuted_path) \
        else set()
    note = ""
    if not hit and not wanted & unexecuted and row.get("scope"):
        path, span = row["scope"].rsplit(":", 1)
        first, last = (int(n) for n in span.split("-"))
        hit = {index for n in range(first, last + 1) for index in recorded.get(f"{path}:{n}", [])}
        note = "the line has no record of its own; the tests of its function ran"
    by_label = {"unit": [], "e2e": [], "pictures": []}
    for index in sorted(hit, key=int):
        if index in tests and tests[index][1] in by_label:
            by_label[tests[index][1]].append(tests[index][0])
    return tests, by_label, (note if hit else "no test executes the line")


# Appends one result, with the fault's text from the plan.
def cmd_record(args):
    row = plan_by_id(args.plan)[args.id]
    new = not os.path.exists(args.results) or os.path.getsize(args.results) == 0
    with open(args.results, "a", encoding="utf-8") as out:
        if new:
            out.write("\t".join(RESULT_COLUMNS) + "\n")
        values = {"id": args.id, "kind": row["kind"], "file": row["file"], "line": row["line"],
                  "before": row["before"], "after": row["after"], "outcome": args.outcome, "test": args.test or "-",
                  "seconds": args.seconds, "note": escape(args.note or "-"), "commit": args.commit}
        out.write("\t".join(values[c] for c in RESULT_COLUMNS) + "\n")


# The expected time of the faults whose ids come on stdin: the mean of the
# faults measured so far, and at most the time of every test that executes
# their lines, as if none failed (each test as long as it last took, the
# unit tests two at a time, and a rebuild of each stage).
def cmd_estimate(args):
    ids = [line.strip() for line in sys.stdin if line.strip()]
    rows = [r for r in read_rows(os.path.join(args.dir, "results.tsv"))
            if r.get("seconds", "").replace(".", "", 1).isdigit()]
    if rows:
        mean = sum(float(r["seconds"]) for r in rows) / len(rows)
        basis = f"the mean of {len(rows)} faults measured, {mean:.0f} s each"
    else:
        mean = args.default
        basis = f"{mean:.0f} s a fault, as measured before any result was kept here"
    line = f"{len(ids)} faults to run: about {mean * len(ids) / 3600:.1f} h ({basis})"
    if args.coverage and ids:
        durations = read_durations(os.path.join(args.dir, "durations.tsv"))
        known = sorted(durations.values())
        typical = known[len(known) // 2] if known else 3.0
        names = {}
        for text in open(os.path.join(args.coverage, "tests.tsv"), encoding="utf-8").read().splitlines():
            if text.strip():
                index, name, label = text.split("\t")[:3]
                names[index] = (name, label)
        lines = {}
        for text in open(os.path.join(args.coverage, "line-tests.tsv"), encoding="utf-8"):
            parts = text.rstrip("\n").split("\t")
            if len(parts) >= 3:
                lines[f"{parts[0]}:{parts[1]}"] = parts[2]
        plan = plan_by_id(args.plan)
        longest = 0.0
        for fault_id in ids:
            hit = set()
            for place in plan[fault_id]["lookup"].split(","):
                hit.update(x for x in lines.get(place, "").split(",") if x)
            seconds = {"unit": 0.0, "e2e": 0.0, "pictures": 0.0}
            for index in hit:
                name, label = names.get(index, ("", ""))
                if label in seconds:
                    seconds[label] += durations.get(name, typical if label != "pictures" else 60.0)
            longest += seconds["unit"] / args.jobs + seconds["e2e"] + seconds["pictures"]
            longest += 15.0 * sum(1 for v in seconds.values() if v) or 10.0
        line += f"; at most {longest / 3600:.1f} h if no test caught any"
    print(line)


def cell(s, width=140):
    s = unescape(s).replace("|", "\\|")
    return s if len(s) <= width else s[:width - 1] + "…"


# Markdown tables of the results: per kind, per region and per file, then
# every fault the named tests let through.
def cmd_table(args):
    plan = read_rows(args.plan)
    latest = latest_results(args.results)
    in_plan = {row["id"] for row in plan}
    headers = ["generated", "in the sweep", "run", "not compiling", "caught by a named test", "caught only by the pictures",
               "not caught", "of which no test runs the line"]

    def table(title, key, order=None):
        counts = collections.OrderedDict()
        groups = sorted({key(row) for row in plan}, key=lambda g: (order.index(g) if order and g in order else 99, g))
        for g in groups + ["all"]:
            counts[g] = [0] * len(headers)
        for row in plan:
            for g in (key(row), "all"):
                c = counts[g]
                c[0] += 1
                c[1] += row["run"] != "-"
                result = latest.get(row["id"])
                if not result:
                    continue
                c[2] += 1
                c[3 + OUTCOMES.index(result["outcome"])] += 1
                if result["outcome"] == "not-caught" and "no test" in result["note"]:
                    c[7] += 1
        print(f"| {title} | " + " | ".join(headers) + " |")
        print("|---" * (len(headers) + 1) + "|")
        for g, c in counts.items():
            print(f"| {'**all**' if g == 'all' else g} | " + " | ".join(str(x) for x in c) + " |")
        print()

    table("kind", lambda r: r["kind"], KINDS)
    table("region", lambda r: r["region"], ["wiring", "rest", "shader"])
    table("file", lambda r: r["file"])
    seconds = sum(float(r["seconds"]) for r in latest.values() if r["id"] in in_plan)
    print(f"Time of the faults run: {seconds / 3600:.1f} h ({len(latest)} faults, latest result of each).")
    print()
    answers = {}
    if args.answers and os.path.exists(args.answers):
        for row in read_rows(args.answers):
            answers[row["id"]] = row
    print("Faults caught only by the pictures or not caught, with the test written for each or the verdict")
    print("that it changes nothing a player or the rules can see:")
    print()
    print("| id | file:line | kind | outcome | before → after | note | test or verdict |")
    print("|---|---|---|---|---|---|---|")
    for row in plan:
        result = latest.get(row["id"])
        if result and result["outcome"] in ("pictures", "not-caught"):
            answer = answers.get(row["id"])
            given = f"{answer['answer']}: {cell(answer['text'])}" if answer else "**none yet**"
            print(f"| {row['id']} | {row['file']}:{row['line']} | {row['kind']} | {result['outcome']} | "
                  f"`{cell(row['before'])}` → `{cell(row['after'])}` | {cell(result['note'])} | {given} |")


# Adds to results the rows a lane's sweep recorded beyond the first base
# rows it started with, and takes the test durations it measured.
def cmd_merge(args):
    path = os.path.join(args.lane, "results.tsv")
    lane_rows = open(path, encoding="utf-8").read().splitlines() if os.path.exists(path) else []
    added = lane_rows[1 + args.base:]
    if added:
        exists = os.path.exists(args.results) and os.path.getsize(args.results) > 0
        with open(args.results, "a", encoding="utf-8") as out:
            if not exists:
                out.write(lane_rows[0] + "\n")
            out.write("".join(row + "\n" for row in added))
    durations = read_durations(args.durations)
    durations.update(read_durations(os.path.join(args.lane, "durations.tsv")))
    write_durations(args.durations, durations)
    print(f"{args.lane}: {len(added)} results added")


# The generator's own check: the fixture's faults twice alike, as expected,
# and every kind among them.
def cmd_check(args):
    fixture = args.fixture
    options = dict(sources=["sample.cpp"], shaders=["sample.frag"],
                   wiring={"sample.cpp": ["Arena::frame"]}, sample={"wiring": 2, "rest": 2, "shader": 1})

    def listing():
        from io import StringIO
        out = StringIO()
        write_rows(out, LIST_COLUMNS, plan_rows(fixture, generate(fixture, **options)))
        return out.getvalue()

    first, second = listing(), listing()
    status = 0
    if first != second:
        print("two listings of the fixture differ")
        status = 1
    kinds = {line.split("\t")[1] for line in first.splitlines()[1:]}
    missing = [k for k in KINDS if k not in kinds]
    if missing:
        print("kinds missing from the fixture's faults: " + ", ".join(missing))
        status = 1
    expected_path = os.path.join(fixture, "expected.tsv")
    if args.update:
        with open(expected_path, "w", encoding="utf-8") as out:
            out.write(first)
    expected = open(expected_path, encoding="utf-8").read()
    if first != expected:
        import difflib
        sys.stdout.writelines(difflib.unified_diff(expected.splitlines(True), first.splitlines(True),
                                                   expected_path, "generated"))
        status = 1
    if status == 0:
        print(f"{len(first.splitlines()) - 1} faults of the fixture, every kind, as expected")
    sys.exit(status)


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    parser = argparse.ArgumentParser(description="Faults of scripts/seed-faults --sweep")
    sub = parser.add_subparsers(dest="command", required=True)
    for name in ("list", "plan"):
        p = sub.add_parser(name)
        p.add_argument("root")
        p.add_argument("--seed", default=SEED)
        p.add_argument("--sample", help="faults per kind: WIRING[,REST[,SHADER]]")
        p.set_defaults(func=cmd_list)
    p = sub.add_parser("apply")
    p.add_argument("plan")
    p.add_argument("root")
    p.add_argument("id")
    p.set_defaults(func=cmd_apply)
    p = sub.add_parser("restore")
    p.add_argument("pristine")
    p.add_argument("root")
    p.set_defaults(func=cmd_restore)
    p = sub.add_parser("sync")
    p.add_argument("source")
    p.add_argument("root")
    p.set_defaults(func=cmd_sync)
    p = sub.add_parser("select")
    p.add_argument("plan")
    p.add_argument("results")
    p.add_argument("--only-ids")
    p.add_argument("--kind")
    p.add_argument("--file")
    p.add_argument("--limit", type=int)
    p.add_argument("--rerun")
    p.add_argument("--rerun-from", type=int, default=0)
    p.set_defaults(func=cmd_select)
    p = sub.add_parser("batches")
    p.add_argument("plan")
    p.add_argument("coverage")
    p.add_argument("id")
    p.add_argument("dir", help="the sweep's folder: durations.tsv, results.tsv")
    p.add_argument("--jobs", type=int, default=2)
    p.set_defaults(func=cmd_batches)
    p = sub.add_parser("durations")
    p.add_argument("log")
    p.add_argument("durations")
    p.set_defaults(func=cmd_durations)
    p = sub.add_parser("record")
    p.add_argument("plan")
    p.add_argument("results")
    p.add_argument("id")
    p.add_argument("outcome", choices=OUTCOMES)
    p.add_argument("test")
    p.add_argument("seconds")
    p.add_argument("note")
    p.add_argument("commit")
    p.set_defaults(func=cmd_record)
    p = sub.add_parser("estimate")
    p.add_argument("plan")
    p.add_argument("dir", help="the sweep's folder: results.tsv, durations.tsv")
    p.add_argument("--coverage")
    p.add_argument("--jobs", type=int, default=2)
    p.add_argument("--default", type=float, default=120.0)
    p.set_defaults(func=cmd_estimate)
    p = sub.add_parser("table")
    p.add_argument("plan")
    p.add_argument("results")
    p.add_argument("--answers", help="id, answer (test or verdict) and text for the faults the tests missed")
    p.set_defaults(func=cmd_table)
    p = sub.add_parser("merge")
    p.add_argument("results")
    p.add_argument("durations")
    p.add_argument("lane", help="a lane's sweep folder: results.tsv, durations.tsv")
    p.add_argument("base", type=int, help="the result rows the lane started with")
    p.set_defaults(func=cmd_merge)
    p = sub.add_parser("check")
    p.add_argument("fixture")
    p.add_argument("--update", action="store_true", help="write the fixture's expected faults anew")
    p.set_defaults(func=cmd_check)
    args = parser.parse_args()
    args.func(args)


if __name__ == "__main__":
    main()
