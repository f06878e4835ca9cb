/*
 * Builds a Qt dialog from a Form's list of controls and keeps the two in step. Build creates one
 * widget per control, grouped into tabs by page when there is more than one page, with the buttons
 * in a row at the bottom, and records each widget under its id. Every user action runs in the same
 * order: ToForm copies widget state into the form, the form's handler runs, and FromForm writes
 * the form's possibly changed state back. Run shows the dialog modally and returns the id of the
 * button that closed it.
 */
#include "gui/form_dialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mirel {

namespace {
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
std::string S(const QString& s) { return s.toLocal8Bit().toStdString(); }
}  // namespace

FormDialog::FormDialog(Form& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(Q(form.title));
  // Build comes first, then FromForm, then FitToContent, because the widths depend on the texts
  // FromForm puts in the fields.
  Build();
  FromForm();
  FitToContent();
  // As in any dialog, the first field's text is selected, so typing replaces it; the others show
  // theirs plain until the focus reaches them.
  const QList<QLineEdit*> edits = findChildren<QLineEdit*>();
  for (QLineEdit* e : edits) e->deselect();
  if (!edits.isEmpty()) edits.front()->selectAll();
}

void FormDialog::FitToContent() {
  // Without a screen, a 1024 by 768 area is assumed. The dialog may take three quarters of the
  // width: 1440 pixels on a 1920-wide screen.
  const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const int widest = screen.width() * 3 / 4;
  // A field is wide enough for its text (a path shows whole), and never narrow.
  for (QLineEdit* e : findChildren<QLineEdit*>()) {
    const QFontMetrics m = e->fontMetrics();
    // A line field asks for its text's width plus 24 pixels, at least the width of 32 'x'
    // characters and at most two thirds of the widest dialog.
    e->setMinimumWidth(std::min(widest * 2 / 3, std::max(m.horizontalAdvance(QString(32, 'x')),
                                                           m.horizontalAdvance(e->text()) + 24)));
  }
  for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>())
    e->setMinimumWidth(std::min(widest / 2, e->fontMetrics().horizontalAdvance(QString(48, 'x'))));
  for (QComboBox* b : findChildren<QComboBox*>())
    b->setMinimumWidth(std::min(widest / 2, b->fontMetrics().horizontalAdvance(QString(32, 'x'))));
  // Tabs are not clipped: the dialog is as big as its controls ask (the widest page), up to what
  // the screen shows; beyond that the controls scroll.
  const QSize wanted = content_->sizeHint();
  const QMargins margins = layout()->contentsMargins();
  // The outer layout's last item is the button row; its height plus the spacing is added to the
  // content's height.
  const int buttons = layout()->itemAt(layout()->count() - 1)->sizeHint().height() + layout()->spacing();
  const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int tallest = screen.height() * 9 / 10;
  const int height = std::min(tallest, wanted.height() + buttons + margins.top() + margins.bottom());
  const bool scrolls = wanted.height() + buttons + margins.top() + margins.bottom() > tallest;
  // The scroll bar's width is added only when the content is taller than nine tenths of the
  // screen, since only then does a vertical bar take room.
  const int width = std::min(widest, wanted.width() + margins.left() + margins.right() + (scrolls ? bar : 0));
  resize(width, height);
}

QWidget* FormDialog::Widget(int id) const {
  auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second;
}

void FormDialog::Build() {
  auto* outer = new QVBoxLayout(this);
  // The controls scroll when the screen is too small for them; the buttons stay in sight.
  content_ = new QWidget;
  auto* contentLayout = new QVBoxLayout(content_);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);  // the first field takes the focus, as before
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(content_);
  outer->addWidget(scroll_);
  // Pages are kept in order of first appearance, and buttons belong to none.
  std::vector<std::string> pages;
  for (const auto& c : form_.controls)
    if (c.kind != FormControl::Button && std::find(pages.begin(), pages.end(), c.page) == pages.end())
      pages.push_back(c.page);
  // A single page goes straight into the content, without a tab bar.
  QTabWidget* tabs = pages.size() > 1 ? new QTabWidget(content_) : nullptr;
  if (tabs) contentLayout->addWidget(tabs);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  std::map<int, QButtonGroup*> radioGroups;

  for (const auto& page : pages) {
    QWidget* holder = tabs ? new QWidget(tabs) : content_;
    auto* layout = new QFormLayout;
    if (tabs) {
      holder->setLayout(layout);
      tabs->addTab(holder, Q(page));
    } else {
      contentLayout->addLayout(layout);
    }
    QLabel* pendingLabel = nullptr;
    for (auto& c : form_.controls) {
      if (c.page != page || c.kind == FormControl::Button) continue;
      QWidget* w = nullptr;
      const int id = c.id;
      switch (c.kind) {
        case FormControl::Label:
          // A label waits to caption the next field; when another label comes first, the waiting
          // one gets a row of its own.
          if (pendingLabel) layout->addRow(pendingLabel);
          pendingLabel = new QLabel(Q(c.text), holder);
          widgets_[id] = pendingLabel;
          continue;
        case FormControl::Edit: {
          auto* e = new QLineEdit(holder);
          if (c.maxLength > 0) e->setMaxLength(c.maxLength);
          // Edits report only when editing finishes, not on each keystroke; multi-line edits
          // report no change at all.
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
          // Radios share one button group per group number, across pages too, so checking one
          // unchecks the rest of its group; only the radio being turned on reports the change.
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
            // The form sees current values before its double-click handler runs, and the dialog
            // shows whatever the handler changed afterwards.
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
      // An explicit label control wins. Otherwise a field other than a check or radio is captioned
      // by its own text, and with no text it takes the whole row.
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
    // The kIdOk button is the default, the one Return presses.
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
        // The caret is stored as the selection's start, which is the cursor position when nothing
        // is selected.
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
  // Setting widgets emits their change signals; syncing_ makes Changed ignore them, so the form's
  // handler hears only the user's changes.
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
        // A negative selection leaves the index as clear() left it; the edit text is then set from
        // value either way.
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
  // The form decides whether the button closes the dialog, and the button's id becomes exec's
  // result.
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
  // A rejected dialog, as by Escape, returns 0; otherwise the result is the id of the button that
  // closed it.
  return result == QDialog::Rejected ? 0 : result;
}

}  // namespace mirel
