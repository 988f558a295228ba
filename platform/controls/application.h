// The application object: owns the forms, runs the event loop, and shows
// the message of any error that leaves an event handler.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "../classes/component.h"
#include "../classes/exceptions.h"
#include "../widgetset/widgetset.h"
#include "graphics.h"

class TForm;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner, ws::WidgetSet& widgetSet);
  ~TApplication() override;
  static const char* StaticClassName() { return "TApplication"; }
  const char* ClassName() const override { return StaticClassName(); }

  void Initialize();
  // Stores the new form in ref before its layout is read and OnCreate runs;
  // a failed construction resets ref to null and propagates.
  template <class F>
  void CreateForm(F*& ref) {
    auto* form = new F(this);
    ref = form;
    try {
      form->InitFromLayout();
    } catch (...) {
      ref = nullptr;
      delete form;
      throw;
    }
    FormCreated(form);
  }
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();

  TForm* MainForm() const { return mainForm_; }
  const std::string& Title() const { return title_; }
  TIcon& Icon() { return icon_; }
  bool ShowMainForm = true;

  // Called with the message of an error that leaves a handler; by default
  // the message is shown in a message box.
  std::function<void(const std::string& message)> OnException;
  void HandleException(const std::exception& e);
  // Runs an event handler; what it throws is handled, not propagated.
  void GuardHandler(const std::function<void()>& handler);

  ws::WidgetSet& WidgetSet() { return widgetSet_; }

 private:
  void FormCreated(TForm* form);

  ws::WidgetSet& widgetSet_;
  TForm* mainForm_ = nullptr;
  TIcon icon_;
  std::string title_;
  bool terminated_ = false;
  bool widgetSetUp_ = false;
};

extern TApplication* Application;

// The module initialisation of the platform: resource list, window-system
// layer, Application, component classes. Finalisation in reverse.
namespace controls_unit {
// backend: the window-system layer to use; null takes the build's own.
void Initialization(std::unique_ptr<ws::WidgetSet> backend = nullptr);
void Finalization();
}  // namespace controls_unit
