#include "gui/form_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mirel {

namespace {
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
std::string S(const QString& s) { return s.toLocal8Bit().toStdString(); }
}  // namespace

FormDialog::FormDialog(Form& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(Q(form.title));
  Build();
  FromForm();
  // As in any dialog, a field's first text is selected, so typing replaces it.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->selectAll();
}

QWidget* FormDialog::Widget(int id) const {
  auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second;
}

void FormDialog::Build() {
  auto* outer = new QVBoxLayout(this);
  std::vector<std::string> pages;
  for (const auto& c : form_.controls)
    if (c.kind != FormControl::Button && std::find(pages.begin(), pages.end(), c.page) == pages.end())
      pages.push_back(c.page);
  QTabWidget* tabs = pages.size() > 1 ? new QTabWidget(this) : nullptr;
  if (tabs) outer->addWidget(tabs);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  std::map<int, QButtonGroup*> radioGroups;

  for (const auto& page : pages) {
    QWidget* holder = tabs ? new QWidget(tabs) : this;
    auto* layout = new QFormLayout;
    if (tabs) {
      holder->setLayout(layout);
      tabs->addTab(holder, Q(page));
    } else {
      outer->addLayout(layout);
    }
    QLabel* pendingLabel = nullptr;
    for (auto& c : form_.controls) {
      if (c.page != page || c.kind == FormControl::Button) continue;
      QWidget* w = nullptr;
      const int id = c.id;
      switch (c.kind) {
        case FormControl::Label:
          if (pendingLabel) layout->addRow(pendingLabel);
          pendingLabel = new QLabel(Q(c.text), holder);
          widgets_[id] = pendingLabel;
          continue;
        case FormControl::Edit: {
          auto* e = new QLineEdit(holder);
          if (c.maxLength > 0) e->setMaxLength(c.maxLength);
          connect(e, &QLineEdit::editingFinished, this, [this, id] { Changed(id); });
          w = e;
          break;
        }
        case FormControl::MultiLineEdit:
          w = new QPlainTextEdit(holder);
          break;
        case FormControl::Check: {
          auto* b = new QCheckBox(Q(c.text), holder);
          connect(b, &QCheckBox::toggled, this, [this, id] { Changed(id); });
          w = b;
          break;
        }
        case FormControl::Radio: {
          auto* b = new QRadioButton(Q(c.text), holder);
          auto*& group = radioGroups[c.group];
          if (!group) group = new QButtonGroup(this);
          group->addButton(b);
          connect(b, &QRadioButton::toggled, this, [this, id](bool on) { if (on) Changed(id); });
          w = b;
          break;
        }
        case FormControl::List: {
          auto* l = new QListWidget(holder);
          connect(l, &QListWidget::currentRowChanged, this, [this, id] { Changed(id); });
          connect(l, &QListWidget::itemDoubleClicked, this, [this, id] {
            ToForm();
            if (form_.onDoubleClick) form_.onDoubleClick(form_, id);
            FromForm();
          });
          w = l;
          break;
        }
        case FormControl::Combo: {
          auto* b = new QComboBox(holder);
          b->setEditable(true);
          // The form owns the list: Return in the field presses the default button, no more.
          b->setInsertPolicy(QComboBox::NoInsert);
          connect(b, &QComboBox::currentIndexChanged, this, [this, id] { Changed(id); });
          w = b;
          break;
        }
        case FormControl::Button:
          break;
      }
      widgets_[id] = w;
      // A field without a label control of its own is labelled by its text.
      const bool captioned = c.kind == FormControl::Check || c.kind == FormControl::Radio;
      if (pendingLabel) layout->addRow(pendingLabel, w);
      else if (!captioned && !c.text.empty()) layout->addRow(Q(c.text), w);
      else layout->addRow(w);
      pendingLabel = nullptr;
    }
    if (pendingLabel) layout->addRow(pendingLabel);
  }

  for (const auto& c : form_.controls) {
    if (c.kind != FormControl::Button) continue;
    auto* b = new QPushButton(Q(c.text), this);
    const int id = c.id;
    if (id == kIdOk) b->setDefault(true);
    connect(b, &QPushButton::clicked, this, [this, id] { Pressed(id); });
    widgets_[id] = b;
    buttons->addWidget(b);
  }
  outer->addLayout(buttons);
}

void FormDialog::ToForm() {
  for (auto& c : form_.controls) {
    QWidget* w = Widget(c.id);
    if (!w) continue;
    switch (c.kind) {
      case FormControl::Edit: c.value = S(static_cast<QLineEdit*>(w)->text()); break;
      case FormControl::MultiLineEdit: {
        auto* edit = static_cast<QPlainTextEdit*>(w);
        c.value = S(edit->toPlainText());
        c.caret = edit->textCursor().selectionStart();
        break;
      }
      case FormControl::Check:
      case FormControl::Radio: c.checked = static_cast<QAbstractButton*>(w)->isChecked(); break;
      case FormControl::List: c.selected = static_cast<QListWidget*>(w)->currentRow(); break;
      case FormControl::Combo: {
        auto* b = static_cast<QComboBox*>(w);
        c.selected = b->currentIndex();
        c.value = S(b->currentText());
        break;
      }
      default: break;
    }
  }
}

void FormDialog::FromForm() {
  syncing_ = true;
  for (const auto& c : form_.controls) {
    QWidget* w = Widget(c.id);
    if (!w) continue;
    w->setEnabled(c.enabled);
    switch (c.kind) {
      case FormControl::Label: static_cast<QLabel*>(w)->setText(Q(c.text)); break;
      case FormControl::Edit: static_cast<QLineEdit*>(w)->setText(Q(c.value)); break;
      case FormControl::MultiLineEdit: static_cast<QPlainTextEdit*>(w)->setPlainText(Q(c.value)); break;
      case FormControl::Check:
      case FormControl::Radio: static_cast<QAbstractButton*>(w)->setChecked(c.checked); break;
      case FormControl::List: {
        auto* l = static_cast<QListWidget*>(w);
        l->clear();
        for (const auto& item : c.items) l->addItem(Q(item));
        l->setCurrentRow(c.selected);
        break;
      }
      case FormControl::Combo: {
        auto* b = static_cast<QComboBox*>(w);
        b->clear();
        for (const auto& item : c.items) b->addItem(Q(item));
        if (c.selected >= 0) b->setCurrentIndex(c.selected);
        b->setEditText(Q(c.value));
        break;
      }
      case FormControl::Button: static_cast<QPushButton*>(w)->setText(Q(c.text)); break;
    }
  }
  syncing_ = false;
}

void FormDialog::Pressed(int id) {
  ToForm();
  bool close = form_.Press(id);
  FromForm();
  if (close) done(id);
}

void FormDialog::Changed(int id) {
  if (syncing_ || !form_.onChange) return;
  ToForm();
  form_.onChange(form_, id);
  FromForm();
}

int FormDialog::Run() {
  int result = exec();
  return result == QDialog::Rejected ? 0 : result;
}

}  // namespace mirel
