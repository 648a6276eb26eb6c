/*
 * Checks the event writer against a string stream: one JSON object per line, secrets masked, a
 * callback run ahead of an event, and the count kept.
 */
#include "host/transcricao.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using host::Json;

TEST(Transcricao, UmaLinhaPorEventoComEventPrimeiro) {
    std::ostringstream saida;
    host::Transcricao t(&saida);
    Json e = host::novoEvento("msgbox");
    e["answer"] = 6;
    // The line break must come out escaped, or one event would span two lines.
    e["text"] = "Açúcar\r\nlinha";
    t.evento(e);
    t.evento(host::novoEvento("end"));
    EXPECT_EQ("{\"event\":\"msgbox\",\"answer\":6,\"text\":\"Açúcar\\r\\nlinha\"}\n{\"event\":\"end\"}\n",
              saida.str());
    EXPECT_EQ(2, t.eventos());
}

TEST(Transcricao, SegredosTapadosEmQualquerCampo) {
    std::ostringstream saida;
    host::Transcricao t(&saida);
    // JSON writes the quote as \", so searching the finished line for the raw secret would miss
    // it.
    t.segredo("pa\"ss;word");
    t.segredo("abc");  // too short to hide without blotting out ordinary words
    Json e = host::novoEvento("sql");
    e["sql"] = "x pa\"ss;word y pa\"ss;word abc";
    t.evento(e);
    EXPECT_EQ("{\"event\":\"sql\",\"sql\":\"x *** y *** abc\"}\n", saida.str());
}

TEST(Transcricao, RecolheAntesDeCadaEventoSemSeRepetir) {
    std::ostringstream saida;
    host::Transcricao t(&saida);
    int vezes = 0;
    // The callback writes an event itself; a count of 1 shows that the nested event did not call
    // it again.
    t.antesDeCadaEvento([&] {
        if (vezes++ == 0) t.evento(host::novoEvento("log"));
    });
    t.evento(host::novoEvento("hook"));
    EXPECT_EQ("{\"event\":\"log\"}\n{\"event\":\"hook\"}\n", saida.str());
    EXPECT_EQ(1, vezes);
}

TEST(Transcricao, SemSaidaSoConta) {
    host::Transcricao t(nullptr);
    t.evento(host::novoEvento("x"));
    EXPECT_EQ(1, t.eventos());
}

}  // namespace
