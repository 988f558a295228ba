// What a form publishes by name: the fields that receive its components and
// the methods that events bind to. The layout reader looks them up here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "component.h"

struct TPublishedField {
  std::string Name;
  std::string ClassName;
  // Stores c in the field; false when c is not of the field's class.
  std::function<bool(TComponent* root, TComponent* c)> Assign;
};

struct TPublishedMethod {
  std::string Name;
  std::function<TNotifyEvent(TComponent* root)> Bind;
};

struct TPublishedInfo {
  std::string ClassName;
  std::string UnitName;
  std::vector<TPublishedField> Fields;    // declaration order
  std::vector<TPublishedMethod> Methods;  // declaration order

  const TPublishedField* FindField(const std::string& name) const;
  const TPublishedMethod* FindMethod(const std::string& name) const;
};

// Typed helpers for writing a form's table:
//   Published<TForm1>::Field("Image1", &TForm1::Image1)
//   Published<TForm1>::Method("FormCreate", &TForm1::FormCreate)
template <class Form>
struct Published {
  template <class C>
  static TPublishedField Field(const char* name, C* Form::*member) {
    return {name, C::StaticClassName(), [member](TComponent* root, TComponent* c) {
              auto* typed = dynamic_cast<C*>(c);
              if (!typed) return false;
              static_cast<Form*>(root)->*member = typed;
              return true;
            }};
  }
  static TPublishedMethod Method(const char* name, void (Form::*method)(TObject*)) {
    return {name, [method](TComponent* root) -> TNotifyEvent {
              auto* form = static_cast<Form*>(root);
              return [form, method](TObject* sender) { (form->*method)(sender); };
            }};
  }
};
