#pragma once
// Shows any core form as a modal Qt dialog: controls in order (a label followed by a field shares
// its row), buttons in a row at the bottom, tabs when the controls name pages.
#include <QDialog>
#include <map>

#include "platform/form.h"

class QScrollArea;
class QWidget;

namespace mirel {

class FormDialog : public QDialog {
  Q_OBJECT
 public:
  FormDialog(Form& form, QWidget* parent);
  // Copies the widgets' values into the form, and the form's values into the widgets.
  void ToForm();
  void FromForm();
  // Runs the dialog: the id of the button that closed it, 0 when closed otherwise.
  int Run();
  QWidget* Widget(int id) const;

 private:
  void Build();
  // Sizes the fields to their texts and the dialog to its controls and the screen.
  void FitToContent();
  void Pressed(int id);
  void Changed(int id);
  Form& form_;
  QWidget* content_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  std::map<int, QWidget*> widgets_;
  bool syncing_ = false;
};

}  // namespace mirel
