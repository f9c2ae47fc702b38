#pragma once
// The about page: the product logo, three lines of text, the product's web address as a link
// and an OK button in a group box sized to its contents.

#include <string>

#include "gui/gui.h"

inline constexpr const char* kProgramVersion = "10.0.28";

class TAboutPage : public TForm {
 public:
  explicit TAboutPage(TComponent* Owner);
  std::string ClassName() const override { return "TAboutPage"; }

  TGroupBox* GroupBox1;
  TImage* Logo;
  TLabel* Text1;  // filled by the About command
  TLabel* Text2;
  TLabel* Text3;
  TLabel* Link;   // the product's web address
  TButton* OK;

  // The main window's panel and background colours, which the page takes when shown.
  void setSchemeColours(TColor panel, TColor background);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void OKClick(TObject* Sender);
  void LinkClick(TObject* Sender);

 private:
  TColor panelColour_ = clBtnFace;
  TColor backgroundColour_ = clBtnFace;
};

// Created on first use and reused while it exists.
inline TAboutPage* AboutPage = nullptr;
