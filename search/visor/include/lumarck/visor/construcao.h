#pragma once
// The pieces the viewer's pages are drawn with, placed in twips: captionless group boxes,
// captions, read-only single-line boxes and value labels.
#include <string_view>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace lumarck::visor {

inline constexpr int kAlturaLinha = 300;

QGroupBox* grupo(QWidget& pai, const char* nome, int left, int top, int width, int height);
// A caption; `nome` may be null for the captions the code never touches.
QLabel* rotulo(QWidget& pai, std::string_view texto, int left, int top, int width, const char* nome = nullptr);
QLineEdit* caixa(QWidget& pai, const char* nome, int left, int top, int width);
QPlainTextEdit* caixaVariasLinhas(QWidget& pai, const char* nome, int left, int top, int width, int height);
// What a box or label shows, as the code gave it.
void mostrar(QLineEdit& caixa, std::string_view texto);
void mostrar(QLabel& rotulo, std::string_view texto);

}  // namespace lumarck::visor
